# The driver: start-up, the timeline, shut-down; the show's clock and Random.
# Random is the one piece that the layers below reach (the library load seeds it).
set(PERMAFROST_RANDOM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/random.cpp)
set(PERMAFROST_DRIVER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_log.cpp
  ${PERMAFROST_RANDOM_SOURCES})
# The desktop program's command line (CLI11), which the web page has no use for.
set(PERMAFROST_COMMAND_LINE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/show_command_line.cpp)
# The program's entry: the window backend running the driver.
set(PERMAFROST_ENTRY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
