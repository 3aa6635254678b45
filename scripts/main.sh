#!/usr/bin/env bash
# Sets up, builds the library and ifotool, and runs the main job: ifotool info, dump and check on
# the fixture disc tests/data/menus. Each part of the output is headed by what it is.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${ZERLIN_JOBS:-$(nproc)}"
part() { printf '\n==== %s\n' "$*"; }

part "setup: packages"
bash scripts/setup.sh
part "build: library and ifotool (Release, build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZERLIN_BUILD_TESTS=OFF
cmake --build build -j"$jobs"
disc=tests/data/menus/VIDEO_TS
part "ifotool --version"
build/tools/ifotool --version
part "ifotool info: the tables and counts of both files of $disc"
build/tools/ifotool info "$disc/VIDEO_TS.IFO" "$disc/VTS_01_0.IFO"
part "ifotool dump: the whole title set $disc/VTS_01_0.IFO"
build/tools/ifotool dump "$disc/VTS_01_0.IFO"
part "ifotool check: both files of $disc"
build/tools/ifotool check "$disc/VIDEO_TS.IFO" "$disc/VTS_01_0.IFO"
