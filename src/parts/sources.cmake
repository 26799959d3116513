# The visual parts and their helpers: every source here belongs to the core.
file(GLOB PERMAFROST_PARTS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
