# Joins the licence texts the site ships into one file:
#   cmake -DOUTPUT=licences.txt -DPARTS="head;libopenmpt LICENSE;emscripten copyright" -P licences.cmake
list(GET PARTS 0 head)
list(SUBLIST PARTS 1 -1 rest)
file(READ ${head} text)
set(titles "libopenmpt (its LICENSE, from Debian's source package)"
  "Emscripten's run-time libraries: musl, libc++, libc++abi, compiler-rt (Debian's copyright file of the emscripten package)")
set(index 0)
foreach(part ${rest})
  list(GET titles ${index} title)
  file(READ ${part} body)
  string(APPEND text "\n\n==== ${title} ====\n\n${body}")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "${text}")
