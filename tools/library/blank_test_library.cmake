# A blank DEMO.LIB in the tests' working folder, where the whole-program tests
# start the show when the default data is not built: every entry the show
# loads, zero-filled, as long as its longest load.
find_program(TRUNCATE_PROGRAM truncate REQUIRED)

set(BLANK_ENTRIES
  NY-SNOW3.BMP:45650 NY-INT1.RAW:8000 NY-INT2.RAW:8000 NY-INT3.RAW:8000 NY-HB.RAW:8000
  HAUZE.BMP:64850 TRX1.BMP:64850 TRX2.BMP:64850 NY-DATE.BMP:64850
  NY-DAY.BMP:5250 NY-MONTH.BMP:5250 NY-YEAR.BMP:5800 NY-HLOP.SMP:2048)

set(blank_dir ${CMAKE_BINARY_DIR}/blank-data)
set(blank_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${blank_dir}
  ${CMAKE_BINARY_DIR}/tests)
set(blank_files)
foreach(entry ${BLANK_ENTRIES})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 size)
  list(APPEND blank_commands COMMAND ${TRUNCATE_PROGRAM} -s 0 ${blank_dir}/${name}
    COMMAND ${TRUNCATE_PROGRAM} -s ${size} ${blank_dir}/${name})
  list(APPEND blank_files ${blank_dir}/${name})
endforeach()

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tests/DEMO.LIB
  ${blank_commands}
  COMMAND permafrost-lib pack ${CMAKE_BINARY_DIR}/tests/DEMO.LIB ${blank_files} > /dev/null
  DEPENDS permafrost-lib ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Packing a blank DEMO.LIB for the tests"
  VERBATIM)
add_custom_target(permafrost_blank_library ALL DEPENDS ${CMAKE_BINARY_DIR}/tests/DEMO.LIB)
