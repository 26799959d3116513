# The display: mode 13h pages and primitives, the ROM font, text mode and the
# loading screen.
set(PERMAFROST_DISPLAY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/flip_changed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp)
