#!/usr/bin/env bash
# Sets up, builds the library and ifotool, and runs the main job: ifotool info, dump and check on
# the fixture disc tests/data/menus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZERLIN_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
disc=tests/data/menus/VIDEO_TS
build/tools/ifotool info "$disc/VIDEO_TS.IFO" "$disc/VTS_01_0.IFO"
build/tools/ifotool dump "$disc/VTS_01_0.IFO"
build/tools/ifotool check "$disc/VIDEO_TS.IFO" "$disc/VTS_01_0.IFO"
