# Runs a cross-built ifotool (through its emulator) and the build machine's ifotool on every
# fixture file and fails on the first difference: the output of info, dump, dump --json and check,
# their exit status, and the bytes rewrite saves; then info and check of an image of each
# whole-disc fixture, made with genisoimage.
#   cmake -DEMULATOR="wine ..." -DCROSS_TOOL=<ifotool.exe> -DNATIVE_TOOL=<ifotool> -DFIXTURES=<tests/data>
#         -DWORK=<folder> -P compare_ifotool.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(GLOB_RECURSE files RELATIVE ${FIXTURES} ${FIXTURES}/*.IFO)
list(FILTER files EXCLUDE REGEX "^crashes/")
if(NOT files)
  message(FATAL_ERROR "no fixture files in ${FIXTURES}")
endif()
file(MAKE_DIRECTORY ${WORK})

foreach(file IN LISTS files)
  foreach(command info dump "dump --json" check)
    separate_arguments(arguments UNIX_COMMAND "${command}")
    execute_process(COMMAND ${emulator} ${CROSS_TOOL} ${arguments} ${file} WORKING_DIRECTORY ${FIXTURES}
      OUTPUT_VARIABLE cross_out ERROR_VARIABLE cross_err RESULT_VARIABLE cross_status)
    execute_process(COMMAND ${NATIVE_TOOL} ${arguments} ${file} WORKING_DIRECTORY ${FIXTURES}
      OUTPUT_VARIABLE native_out ERROR_VARIABLE native_err RESULT_VARIABLE native_status)
    if(NOT cross_out STREQUAL native_out OR NOT cross_err STREQUAL native_err
       OR NOT cross_status STREQUAL native_status)
      file(WRITE ${WORK}/cross.txt "${cross_out}${cross_err}")
      file(WRITE ${WORK}/native.txt "${native_out}${native_err}")
      message(FATAL_ERROR "ifotool ${command} ${file}: status ${cross_status} against ${native_status}; "
                          "outputs in ${WORK}/cross.txt and ${WORK}/native.txt")
    endif()
    if(native_out STREQUAL "")
      message(FATAL_ERROR "ifotool ${command} ${file} printed nothing")
    endif()
  endforeach()

  file(REMOVE ${WORK}/cross.IFO ${WORK}/native.IFO)
  execute_process(COMMAND ${emulator} ${CROSS_TOOL} rewrite ${file} ${WORK}/cross.IFO WORKING_DIRECTORY ${FIXTURES}
    RESULT_VARIABLE cross_status)
  execute_process(COMMAND ${NATIVE_TOOL} rewrite ${file} ${WORK}/native.IFO WORKING_DIRECTORY ${FIXTURES}
    RESULT_VARIABLE native_status)
  if(NOT cross_status EQUAL 0 OR NOT native_status EQUAL 0 OR NOT EXISTS ${WORK}/native.IFO)
    message(FATAL_ERROR "ifotool rewrite ${file}: status ${cross_status} against ${native_status}")
  endif()
  file(SHA256 ${WORK}/cross.IFO cross_hash)
  file(SHA256 ${WORK}/native.IFO native_hash)
  if(NOT cross_hash STREQUAL native_hash)
    message(FATAL_ERROR "ifotool rewrite ${file}: the saved files differ")
  endif()
endforeach()
list(LENGTH files count)

find_program(genisoimage genisoimage)
if(NOT genisoimage)
  message(STATUS "ifotool gives the same output on ${count} files; no images compared: genisoimage (Debian's "
                 "genisoimage), which makes them, is not installed")
  return()
endif()
file(GLOB discs LIST_DIRECTORIES true RELATIVE ${FIXTURES}/discs ${FIXTURES}/discs/*)
list(FILTER discs EXCLUDE REGEX "\\.")
foreach(disc IN LISTS discs)
  file(REMOVE ${WORK}/${disc}.iso)
  execute_process(COMMAND ${genisoimage} -quiet -dvd-video -udf -o ${WORK}/${disc}.iso ${FIXTURES}/discs/${disc}
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "genisoimage could not make an image of ${disc}")
  endif()
  foreach(command info check)
    execute_process(COMMAND ${emulator} ${CROSS_TOOL} ${command} ${disc}.iso WORKING_DIRECTORY ${WORK}
      OUTPUT_VARIABLE cross_out ERROR_VARIABLE cross_err RESULT_VARIABLE cross_status)
    execute_process(COMMAND ${NATIVE_TOOL} ${command} ${disc}.iso WORKING_DIRECTORY ${WORK}
      OUTPUT_VARIABLE native_out ERROR_VARIABLE native_err RESULT_VARIABLE native_status)
    if(NOT cross_out STREQUAL native_out OR NOT cross_err STREQUAL native_err
       OR NOT cross_status STREQUAL native_status OR native_out STREQUAL "")
      file(WRITE ${WORK}/cross.txt "${cross_out}${cross_err}")
      file(WRITE ${WORK}/native.txt "${native_out}${native_err}")
      message(FATAL_ERROR "ifotool ${command} ${disc}.iso: status ${cross_status} against ${native_status}; "
                          "outputs in ${WORK}/cross.txt and ${WORK}/native.txt")
    endif()
  endforeach()
  file(REMOVE ${WORK}/${disc}.iso)
endforeach()
list(LENGTH discs images)
message(STATUS "ifotool gives the same output on ${count} files and ${images} disc images")
