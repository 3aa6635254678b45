#!/usr/bin/env bash
# Sets up, builds and runs every test: once with g++, once with clang++ under AddressSanitizer and
# UndefinedBehaviorSanitizer. Then builds everything (tests, tool, examples, benchmarks) in the
# Debug and Release types with g++ as well. Warnings are errors in every build. ZERLIN_JOBS sets
# the number of parallel jobs (all processors by default). Every part of the output is headed by
# the build it belongs to, and each test summary is followed by its build's name.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${ZERLIN_JOBS:-$(nproc)}"
strict=(-DZERLIN_WARNINGS_AS_ERRORS=ON)

echo "== g++ RelWithDebInfo: build and run every test"
cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ "${strict[@]}"
cmake --build build/gcc -j"$jobs"
ctest --test-dir build/gcc -j"$jobs" --output-on-failure
echo "== the test summary above is the g++ RelWithDebInfo build's (build/gcc)"

echo "== g++ RelWithDebInfo: the installed ifotool finds the installed library"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install build/gcc --prefix "$prefix" >/dev/null
env -u LD_LIBRARY_PATH "$prefix/bin/ifotool" --help >/dev/null

echo "== clang++ Debug with sanitizers: build and run every test"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DZERLIN_SANITIZE=ON "${strict[@]}"
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize -j"$jobs" --output-on-failure
echo "== the test summary above is the clang++ Debug sanitizer build's (build/sanitize)"

for type in Debug Release; do
  echo "== g++ $type: build everything"
  cmake -S . -B "build/gcc-$type" -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER=g++ -DZERLIN_BUILD_BENCH=ON "${strict[@]}"
  cmake --build "build/gcc-$type" -j"$jobs"
done
