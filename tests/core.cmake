# The core has no SDL: none of its objects names an SDL symbol, and neither
# its link libraries nor its include folders mention SDL.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/core_usage.txt CONTENT
  "$<TARGET_PROPERTY:permafrost_core,LINK_LIBRARIES>\n$<TARGET_PROPERTY:permafrost_core,INTERFACE_LINK_LIBRARIES>\n$<TARGET_PROPERTY:permafrost_core,INCLUDE_DIRECTORIES>\n")
add_test(NAME core_without_sdl
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/core_without_sdl.sh ${CMAKE_NM} $<TARGET_FILE:permafrost_core>
          ${CMAKE_CURRENT_BINARY_DIR}/core_usage.txt)
set_tests_properties(core_without_sdl PROPERTIES LABELS unit TIMEOUT 60)
