# The sound system: set-up menu, module player, sample channels, and the
# outputs it renders to (the backend's device, the capture, No Sound).
set(PERMAFROST_SOUND_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/error_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_sample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_ahead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/s3m_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/samples.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/song_length.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system.cpp)
