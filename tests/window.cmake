# The window backend as a person sees it: the real program in a real X server.
if(TARGET permafrost)
  add_test(NAME window_matches_headless
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_test.sh $<TARGET_FILE:permafrost>
            $<TARGET_FILE:permafrost-capture> ${CMAKE_BINARY_DIR}/data/TUNDRA-1.S3M)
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
  add_test(NAME show_command_line
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/show_command_line_test.sh $<TARGET_FILE:permafrost>)
  set_tests_properties(show_command_line PROPERTIES LABELS window TIMEOUT 60)
endif()
if(TARGET permafrost)
  add_test(NAME window_sound_fallback
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_sound_fallback_test.sh $<TARGET_FILE:permafrost>
            ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(window_sound_fallback PROPERTIES LABELS window TIMEOUT 120)
  add_test(NAME installed_program_finds_its_data
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(installed_program_finds_its_data PROPERTIES LABELS window TIMEOUT 120)
  add_test(NAME window_keys
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_keys_test.sh $<TARGET_FILE:permafrost> $<TARGET_FILE:permafrost-capture>
            ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(window_keys PROPERTIES LABELS window TIMEOUT 120)
endif()
