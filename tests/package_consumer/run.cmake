# Makes the ZIP package of a Windows build with cpack, unpacks it, and checks it as a user would:
# every file a host needs is in it; the host project beside this script configures with
# find_package(zerlin) from the unpacked folder, builds, and its program loads a fixture disc from
# its folder and from a genisoimage image of it under wine, with the same result; the same program
# builds again without CMake, with the flags of zerlin.pc and an import library that dlltool makes
# from zerlin.def, and runs alike.
#   cmake -DBUILD_DIR=<Windows build> -DSOURCE_DIR=<this folder> -DTOOLCHAIN=<toolchain file>
#         -DTRIPLE=<mingw triple> -DEMULATOR="<run-under-wine.sh prefix>" -DFIXTURE=<disc folder>
#         -DWORK=<folder> -P run.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
find_program(genisoimage genisoimage)
if(NOT genisoimage)
  message(FATAL_ERROR "genisoimage (Debian's genisoimage) is not installed: it makes the image the host program reads")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/unpacked)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run("cpack" ${CMAKE_CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK}/zip)
file(GLOB zips ${WORK}/zip/zerlin-*-${TRIPLE}.zip)
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no single zerlin-*-${TRIPLE}.zip: ${zips}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${WORK}/unpacked RESULT_VARIABLE status)
file(GLOB root LIST_DIRECTORIES true ${WORK}/unpacked/*)
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "the package does not unpack to one folder: ${root}")
endif()

foreach(file bin/zerlin.dll bin/ifotool.exe bin/libstdc++-6.dll bin/libwinpthread-1.dll lib/libzerlin.dll.a
             lib/zerlin.def include/zerlin/zerlin.h include/zerlin/disc.h lib/cmake/zerlin/zerlinConfig.cmake
             lib/cmake/zerlin/zerlinTargets.cmake lib/pkgconfig/zerlin.pc README.md LICENSE
             share/licenses/libudfread/COPYING)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "the package has no ${file}")
  endif()
endforeach()
file(GLOB udfread_dll ${root}/bin/libudfread*.dll)
if(NOT udfread_dll)
  message(FATAL_ERROR "the package has no libudfread DLL in bin/")
endif()
file(STRINGS ${root}/lib/zerlin.def exports REGEX "LoadFromImage")
if(NOT exports)
  message(FATAL_ERROR "zerlin.def does not list CDiscInfo::LoadFromImage")
endif()

# A copy of the fixture disc and its image, named relative to where the programs run.
file(COPY ${FIXTURE} DESTINATION ${WORK})
get_filename_component(disc ${FIXTURE} NAME)
run("genisoimage" ${genisoimage} -quiet -dvd-video -udf -o ${WORK}/${disc}.iso ${WORK}/${disc})

# The program's output, checked: both loads give the same, non-empty disc.
function(check_program program)
  run("${program} under wine" ${emulator} ${program} ${disc} ${disc}.iso WORKING_DIRECTORY ${WORK})
  string(REGEX MATCH "folder: ([1-9][0-9]* title sets, [1-9][0-9]* titles, VIDEO_TS.IFO of [0-9]+ bytes)" folder
         "${run_output}")
  set(folder_line "${CMAKE_MATCH_1}")
  string(REGEX MATCH "image: ([^\n]*)" image "${run_output}")
  if(NOT folder OR NOT CMAKE_MATCH_1 STREQUAL folder_line OR NOT run_output MATCHES "zerlin [0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "${program} printed:\n${run_output}")
  endif()
  message(STATUS "${program}: ${folder_line}, from the folder and from the image")
endfunction()

run("configuring the host project" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/host -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -Dzerlin_DIR=${root}/lib/cmake/zerlin)
run("building the host project" ${CMAKE_COMMAND} --build ${WORK}/host)
check_program(${WORK}/host/package_consumer.exe)

# Without CMake: zerlin.pc's flags, and an import library made from zerlin.def by dlltool, found
# first on the library path.
set(ENV{PKG_CONFIG_LIBDIR} ${root}/lib/pkgconfig)
run("pkg-config" pkg-config --cflags --libs zerlin)
separate_arguments(flags UNIX_COMMAND "${run_output}")
file(MAKE_DIRECTORY ${WORK}/def ${WORK}/plain)
run("dlltool" ${TRIPLE}-dlltool -d ${root}/lib/zerlin.def -D zerlin.dll -l ${WORK}/def/libzerlin.dll.a)
run("building without CMake" ${TRIPLE}-g++-posix -std=c++17 ${SOURCE_DIR}/main.cpp -L${WORK}/def ${flags}
    -o ${WORK}/plain/package_consumer.exe)
file(GLOB dlls ${root}/bin/*.dll)
file(COPY ${dlls} DESTINATION ${WORK}/plain)
check_program(${WORK}/plain/package_consumer.exe)
