# The show as a desktop program: its icon, made by the content generator (the
# window's own copy compiled into the window backend, the icon theme's sizes
# installed), and the launcher.
set(ICON_OUTPUT ${CMAKE_BINARY_DIR}/icons)
set(ICON_SIZES 48 64 128 256)
set(WINDOW_ICON ${CMAKE_BINARY_DIR}/generated/icon/window_icon.inc)
set(ICON_FILES)
foreach(size ${ICON_SIZES})
  list(APPEND ICON_FILES ${ICON_OUTPUT}/permafrost-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_FILES} ${WINDOW_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_OUTPUT} ${CMAKE_BINARY_DIR}/generated/icon
  COMMAND permafrost-content --icons ${ICON_OUTPUT} --window-icon ${WINDOW_ICON}
  DEPENDS permafrost-content
  COMMENT "Drawing the icon"
  VERBATIM)
target_sources(permafrost_window PRIVATE ${WINDOW_ICON})
add_custom_target(icons ALL DEPENDS ${ICON_FILES})

foreach(size ${ICON_SIZES})
  install(FILES ${ICON_OUTPUT}/permafrost-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME permafrost.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/desktop/permafrost.desktop DESTINATION share/applications)
