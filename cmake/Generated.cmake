# Sources made at build time, compiled into permafrost_core.

# The two PC fonts, from Debian's VGA console fonts (package console-setup-linux).
set(PERMAFROST_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "Folder of the console fonts")
set(TEXT_FONT_SOURCE ${PERMAFROST_CONSOLE_FONTS}/Uni2-VGA16.psf.gz)
set(ROM_FONT_SOURCE ${PERMAFROST_CONSOLE_FONTS}/Uni2-VGA8.psf.gz)
set(FONT_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/fonts)
foreach(font ${TEXT_FONT_SOURCE} ${ROM_FONT_SOURCE})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install console-setup-linux (scripts/install-deps.sh)")
  endif()
endforeach()
add_custom_command(
  OUTPUT ${FONT_OUTPUT}/text_font_8x16.inc ${FONT_OUTPUT}/rom_font_8x8.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${FONT_OUTPUT}
  COMMAND permafrost-fontgen ${TEXT_FONT_SOURCE} ${ROM_FONT_SOURCE} ${FONT_OUTPUT}
  DEPENDS permafrost-fontgen ${TEXT_FONT_SOURCE} ${ROM_FONT_SOURCE}
  COMMENT "Making the PC fonts"
  VERBATIM)
target_sources(permafrost_core PRIVATE ${FONT_OUTPUT}/text_font_8x16.inc ${FONT_OUTPUT}/rom_font_8x8.inc)

# The loading screen, encoded by our screen encoder.
set(SCREEN_INPUT ${CMAKE_SOURCE_DIR}/tools/screenenc)
set(SCREEN_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/screens)
add_custom_command(
  OUTPUT ${SCREEN_OUTPUT}/loading_screen.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SCREEN_OUTPUT}
  COMMAND permafrost-screenenc ${SCREEN_INPUT}/loading_screen.txt
          ${SCREEN_INPUT}/loading_screen_attributes.txt ${SCREEN_OUTPUT}/loading_screen.inc
  DEPENDS permafrost-screenenc ${SCREEN_INPUT}/loading_screen.txt
          ${SCREEN_INPUT}/loading_screen_attributes.txt
  COMMENT "Encoding the loading screen"
  VERBATIM)
target_sources(permafrost_core PRIVATE ${SCREEN_OUTPUT}/loading_screen.inc)
