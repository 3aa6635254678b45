#!/usr/bin/env python3
"""Loading a film-sized disc through the Python module against the library's own load.

    python_load.py FILM_DISC_PROGRAM [LOADS]

FILM_DISC_PROGRAM is zerlin_film_disc of a benchmark build (scripts/bench.sh builds it in
build/bench/bench); it writes the disc into a temporary folder and prints the median time of its
C++ loads. This script then times zerlin.Disc.open on the same folder (the zerlin package of the
interpreter that runs it) and prints both medians and their ratio, then the same for a load that
also lists the titles with their chapters and streams.
"""

import statistics
import subprocess
import sys
import tempfile
import time

import zerlin


def median_ms(work, loads):
    times = []
    for _ in range(loads):
        start = time.perf_counter()
        work()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def main() -> int:
    program = sys.argv[1]
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    with tempfile.TemporaryDirectory() as folder:
        cpp = float(subprocess.run([program, folder, str(loads)], capture_output=True, text=True, check=True).stdout)

        def load():
            zerlin.Disc.open(folder).close()

        def load_and_list():
            with zerlin.Disc.open(folder) as disc:
                for title in disc.titles:
                    len(title.chapters)

        python = median_ms(load, loads)
        listed = median_ms(load_and_list, loads)
    print(f"C++ load:                         {cpp:8.3f} ms")
    print(f"Python Disc.open:                 {python:8.3f} ms  ({python / cpp:.2f} x the C++ load)")
    print(f"Python Disc.open and disc.titles: {listed:8.3f} ms  ({listed / cpp:.2f} x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
