# Packs the entries listed in ENTRIES/entries.txt, in that order, into
# OUTPUT with LIBRARY_TOOL (permafrost-lib pack, scrambled).
file(STRINGS ${ENTRIES}/entries.txt names)
set(files)
foreach(name ${names})
  list(APPEND files ${ENTRIES}/${name})
endforeach()
execute_process(COMMAND ${LIBRARY_TOOL} pack ${OUTPUT} ${files}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE complaint)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "permafrost-lib pack failed: ${complaint}")
endif()
