#!/usr/bin/env python3
"""Loading a film-sized disc through the Python module against the library's own load.

    python_load.py FILM_DISC_PROGRAM [LOADS]

FILM_DISC_PROGRAM is zerlin_film_disc of a benchmark build; it writes the disc into a temporary
folder and prints the median time of its C++ loads. The same folder is then loaded with
zerlin.Disc.open (the zerlin package this interpreter imports) in a process of its own, and the
script prints both medians and their ratio, and the time of a load that also lists the titles with
their chapters and streams. Both sides run twice: with the C library's heap as it is by default,
which gives memory back after each load so that the next one faults its pages in again, and with
a heap that keeps it (MALLOC_TRIM_THRESHOLD_, MALLOC_MMAP_THRESHOLD_), as a long-running process's
heap does.
"""

import os
import subprocess
import sys
import tempfile

PYTHON_SIDE = """
import statistics, sys, time, zerlin
folder, loads = sys.argv[1], int(sys.argv[2])

def median_ms(work):
    times = []
    for _ in range(loads):
        start = time.perf_counter()
        work()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)

def load():
    zerlin.Disc.open(folder).close()

def load_and_list():
    with zerlin.Disc.open(folder) as disc:
        for title in disc.titles:
            len(title.chapters)

print(median_ms(load), median_ms(load_and_list))
"""

HEAPS = [("default heap", {}),
         ("heap kept", {"MALLOC_TRIM_THRESHOLD_": "1000000000", "MALLOC_MMAP_THRESHOLD_": "1000000000"})]


def main() -> int:
    program = sys.argv[1]
    loads = sys.argv[2] if len(sys.argv) > 2 else "100"
    with tempfile.TemporaryDirectory() as folder:
        for name, heap in HEAPS:
            env = dict(os.environ, **heap)
            cpp = float(subprocess.run([program, folder, loads], capture_output=True, text=True, check=True,
                                       env=env).stdout)
            out = subprocess.run([sys.executable, "-c", PYTHON_SIDE, folder, loads], capture_output=True, text=True,
                                 check=True, env=env).stdout
            python, listed = map(float, out.split())
            print(f"{name}:")
            print(f"  C++ load:                         {cpp:8.3f} ms")
            print(f"  Python Disc.open:                 {python:8.3f} ms  ({python / cpp:.2f} x the C++ load)")
            print(f"  Python Disc.open and disc.titles: {listed:8.3f} ms  ({listed / cpp:.2f} x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
