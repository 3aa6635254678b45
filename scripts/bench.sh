#!/usr/bin/env bash
# Builds the benchmarks in Release, runs every one of them with repetitions and writes
# BENCHMARKS.md from the medians. Extra arguments go to Google Benchmark, for example
# --benchmark_filter=edit to run the editing benchmarks only (the report then shows the others as
# not measured). ZERLIN_BENCH_REPETITIONS sets the number of repetitions (default 9). ifotool is
# built beside the benchmarks for its comparison with lsdvd; the plot of the whole-disc loads goes
# to docs/benchmarks-discs.png (without gnuplot the run says so and leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
jobs="${ZERLIN_JOBS:-$(nproc)}"
repetitions="${ZERLIN_BENCH_REPETITIONS:-9}"

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZERLIN_BUILD_BENCH=ON \
  -DZERLIN_BUILD_TESTS=OFF -DZERLIN_BUILD_TOOLS=ON -DZERLIN_BUILD_EXAMPLES=OFF
cmake --build build/bench -j"$jobs" --target zerlin_bench ifotool

# The image benchmarks time `ifotool info` of an image against lsdvd with the same Release ifotool.
export ZERLIN_BENCH_IFOTOOL="$PWD/build/bench/tools/ifotool"
mkdir -p docs
build/bench/bench/zerlin_bench \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
  --work=build/bench/work --report=BENCHMARKS.md \
  --ifotool=build/bench/tools/ifotool --plot=docs/benchmarks-discs.png \
  --command="bash scripts/bench.sh${*:+ $*}" "$@"
echo "Wrote BENCHMARKS.md"
