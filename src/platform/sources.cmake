# The platform: the emulated PC and the backends under it.
# The machine itself: memory, DAC, key buffer, retrace, DOS files.
set(PERMAFROST_PC_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_folders.cpp)
# The headless backend, the picture, its scaling and the key names it shares
# with the window, and the checksum of the frame log.
set(PERMAFROST_HEADLESS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scale.cpp)
set(PERMAFROST_PLATFORM_SOURCES ${PERMAFROST_PC_SOURCES} ${PERMAFROST_HEADLESS_SOURCES})
# The window backend: SDL2's window, keys and audio. The only sources that use SDL.
set(PERMAFROST_WINDOW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_screenshot.cpp)
# The web page's backends (Emscripten's): the live page, its picture and
# sound, the checking mode. Built by web/CMakeLists.txt alone.
set(PERMAFROST_WEB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/web.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_screen.cpp)
# The web page's tables in plain C++ (its keys, its parameters), tested natively too.
set(PERMAFROST_WEB_TABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/web_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_params.cpp)
