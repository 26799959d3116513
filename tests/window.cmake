# The window backend as a person sees it: the real program in a real X server.
add_executable(still-frame ${CMAKE_CURRENT_SOURCE_DIR}/still_frame.cpp)
target_link_libraries(still-frame PRIVATE permafrost_core permafrost_imageio)
if(TARGET permafrost)
  add_test(NAME window_matches_headless
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_test.sh $<TARGET_FILE:permafrost> $<TARGET_FILE:still-frame>)
  set_tests_properties(window_matches_headless PROPERTIES LABELS window TIMEOUT 120)
endif()
if(TARGET permafrost)
  add_test(NAME window_without_display
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/no_display_test.sh $<TARGET_FILE:permafrost>)
  set_tests_properties(window_without_display PROPERTIES LABELS window TIMEOUT 60)
endif()
if(TARGET permafrost)
  add_test(NAME window_plays_sound
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_sound_test.sh $<TARGET_FILE:permafrost> ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(window_plays_sound PROPERTIES LABELS window TIMEOUT 120)
endif()
if(TARGET permafrost)
  add_test(NAME window_keys
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_keys_test.sh $<TARGET_FILE:permafrost> $<TARGET_FILE:still-frame>)
  set_tests_properties(window_keys PROPERTIES LABELS window TIMEOUT 120)
endif()
