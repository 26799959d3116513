# The shared command line of every program.
set(COMMAND_LINE_PROGRAMS $<TARGET_FILE:permafrost-capture> $<TARGET_FILE:permafrost-content>
  $<TARGET_FILE:permafrost-fontgen> $<TARGET_FILE:permafrost-screenenc>)
if(TARGET permafrost)
  list(APPEND COMMAND_LINE_PROGRAMS $<TARGET_FILE:permafrost>)
endif()
add_test(NAME command_lines
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/command_line_test.sh ${PROJECT_VERSION} ${COMMAND_LINE_PROGRAMS})
set_tests_properties(command_lines PROPERTIES LABELS unit TIMEOUT 60)
