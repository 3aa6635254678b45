#!/usr/bin/env bash
# Builds zerlin for 32-bit and 64-bit Windows with mingw-w64 (zerlin.dll, ifotool.exe, the
# examples and the tests; warnings are errors) and runs the whole test suite as Windows programs
# under wine, ifotool.exe compared with the build machine's ifotool on every fixture among them.
# Each target gets libudfread's DLL, built from Debian's source package
# (scripts/build-udfread-windows.sh), so that disc images work there too; the image tests make
# their images with the build machine's genisoimage. Last, each target's ZIP package
# (build/mingw-<target>/package/zerlin-<version>-<target>-w64-mingw32.zip).
# ZERLIN_JOBS sets how many jobs build and test at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/setup.sh windows
jobs="${ZERLIN_JOBS:-$(nproc)}"

# The ifotool that ifotool.exe must match, byte for byte, and the library whose exports zerlin.dll
# must match.
cmake -S . -B build/native-tool -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLIN_BUILD_TESTS=OFF \
  -DZERLIN_BUILD_EXAMPLES=OFF
cmake --build build/native-tool -j"$jobs" --target ifotool zerlin

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true' EXIT
for target in i686 x86_64; do
  build="build/mingw-$target"
  ZERLIN_JOBS="$jobs" bash scripts/build-udfread-windows.sh "$target" "build/udfread-$target-root"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLIN_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$target-w64-mingw32.cmake" \
    -DZERLIN_NATIVE_IFOTOOL="$PWD/build/native-tool/tools/ifotool" \
    -DZERLIN_NATIVE_LIBRARY="$PWD/build/native-tool/libzerlin.so" \
    -DZERLIN_WITH_UDFREAD=ON -DZERLIN_UDFREAD_ROOT="$PWD/build/udfread-$target-root"
  # The build's own wine prefix (the toolchain file gives the tests the same one), with one wine
  # server for the whole run and the services of wine started before any test: a test whose first
  # program started them would wait for them to end, and each program would start a server anew.
  export WINEPREFIX="$PWD/$build/wineprefix"
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot.exe </dev/null >/dev/null 2>&1
  cmake --build "$build" -j"$jobs"
  # Under a loaded wine a test program now and then fails to start at all ("Application could
  # not be started ... ShellExecuteEx failed"), before any of its code runs: such a test runs once
  # more. A test that starts and fails fails twice, and the run fails.
  ctest --test-dir "$build" -j"$jobs" --output-on-failure --repeat until-pass:2
  (cd "$build" && cpack)
  wineserver -k
done
