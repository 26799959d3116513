# Until the content tool exists (tools/content), a blank DEMO.LIB
# in the build's data folder: every entry the show loads, zero-filled, as long
# as its longest load. The show then runs from that folder, black and silent.
find_program(TRUNCATE_PROGRAM truncate REQUIRED)

set(PLACEHOLDER_ENTRIES
  NY-SNOW3.BMP:45650 NY-INT1.RAW:8000 NY-INT2.RAW:8000 NY-INT3.RAW:8000 NY-HB.RAW:8000
  HAUZE.BMP:64850 TRX1.BMP:64850 TRX2.BMP:64850 NY-DATE.BMP:64850
  NY-DAY.BMP:5250 NY-MONTH.BMP:5250 NY-YEAR.BMP:5800 NY-HLOP.SMP:2048)

set(placeholder_dir ${CMAKE_BINARY_DIR}/placeholder-data)
set(placeholder_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${placeholder_dir}
  ${CMAKE_BINARY_DIR}/data)
set(placeholder_files)
foreach(entry ${PLACEHOLDER_ENTRIES})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 size)
  list(APPEND placeholder_commands COMMAND ${TRUNCATE_PROGRAM} -s 0 ${placeholder_dir}/${name}
    COMMAND ${TRUNCATE_PROGRAM} -s ${size} ${placeholder_dir}/${name})
  list(APPEND placeholder_files ${placeholder_dir}/${name})
endforeach()

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/DEMO.LIB
  ${placeholder_commands}
  COMMAND permafrost-lib pack ${CMAKE_BINARY_DIR}/data/DEMO.LIB ${placeholder_files} > /dev/null
  DEPENDS permafrost-lib ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Packing a blank DEMO.LIB into data/"
  VERBATIM)
add_custom_target(permafrost_placeholder_library ALL DEPENDS ${CMAKE_BINARY_DIR}/data/DEMO.LIB)
