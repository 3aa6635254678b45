#!/usr/bin/env bash
# Sets up, builds and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZERLIN_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
build/examples/make_vtsi_mat build/vtsi_mat.bin
