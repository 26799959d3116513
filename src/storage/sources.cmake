# Storage: extended memory and the data library.
set(PERMAFROST_STORAGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xms.cpp)
