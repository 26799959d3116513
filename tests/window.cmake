# The window backend as a person sees it: the real program in a real X server.
if(NOT TARGET permafrost)
  return()
endif()

# window_test(NAME SCRIPT TIMEOUT ARGS...): a script run on the real program.
function(window_test name script timeout)
  add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS window TIMEOUT ${timeout})
endfunction()

set(SHOW $<TARGET_FILE:permafrost>)
set(CAPTURE $<TARGET_FILE:permafrost-capture>)
set(DATA ${CMAKE_BINARY_DIR}/data)
window_test(window_matches_headless window_test.sh 120 ${SHOW} ${CAPTURE} ${DATA}/TUNDRA-1.S3M)
window_test(window_without_display no_display_test.sh 60 ${SHOW})
window_test(window_plays_sound window_sound_test.sh 120 ${SHOW} ${DATA})
window_test(show_command_line show_command_line_test.sh 60 ${SHOW})
window_test(window_sound_fallback window_sound_fallback_test.sh 120 ${SHOW} ${DATA})
window_test(installed_program_finds_its_data install_test.sh 120 ${CMAKE_BINARY_DIR})
window_test(window_keys window_keys_test.sh 120 ${SHOW} ${CAPTURE} ${DATA})
