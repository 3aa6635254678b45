# Cross-compiles zerlin for 64-bit Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-x86-64), in their POSIX thread model: GoogleTest needs std::mutex, and with it the
# programs need libwinpthread-1.dll. Programs run on the build machine through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZERLIN_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZERLIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZERLIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZERLIN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZERLIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and test discovery run the programs under wine (run-under-wine.sh), in a wine prefix of the
# build folder's own.
find_program(ZERLIN_WINE NAMES wine)
if(ZERLIN_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()
