#!/usr/bin/env bash
# Builds the benchmarks in Release, runs every one of them with repetitions and writes
# BENCHMARKS.md from the medians. Extra arguments go to Google Benchmark, for example
# --benchmark_filter=edit to run the editing benchmarks only (the report then shows the others as
# not measured). ZERLIN_BENCH_REPETITIONS sets the number of repetitions (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${ZERLIN_JOBS:-$(nproc)}"
repetitions="${ZERLIN_BENCH_REPETITIONS:-9}"

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZERLIN_BUILD_BENCH=ON \
  -DZERLIN_BUILD_TESTS=OFF -DZERLIN_BUILD_TOOLS=OFF -DZERLIN_BUILD_EXAMPLES=OFF
cmake --build build/bench -j"$jobs" --target zerlin_bench

# The image benchmarks time `ifotool info` of an image against lsdvd: a Release ifotool of its own.
cmake -S . -B build/bench-tool -DCMAKE_BUILD_TYPE=Release -DZERLIN_BUILD_TESTS=OFF -DZERLIN_BUILD_EXAMPLES=OFF
cmake --build build/bench-tool -j"$jobs" --target ifotool
export ZERLIN_BENCH_IFOTOOL="$PWD/build/bench-tool/tools/ifotool"

build/bench/bench/zerlin_bench \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
  --work=build/bench/work --report=BENCHMARKS.md \
  --command="bash scripts/bench.sh${*:+ $*}" "$@"
echo "Wrote BENCHMARKS.md"
