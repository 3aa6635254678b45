#!/usr/bin/env python3
"""Checks that every function of the shared library that a load runs lies in its .text.load
section, where cmake/load-path.ld puts the code of a load, so that a program's first load maps few
pages of the library's code. Runs load_once under callgrind, which names every function a load
runs, and finds each in the library's symbol table.

  check_load_layout.py VALGRIND NM READELF LOAD_ONCE LIBRARY kind path [kind path ...]
"""
import os
import re
import subprocess
import sys
import tempfile


def load_section(readelf, library):
    out = subprocess.run([readelf, "-SW", library], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = line.replace("[ ", "[").split()
        if len(fields) > 5 and fields[1] == ".text.load":
            start = int(fields[3], 16)
            return start, start + int(fields[5], 16)
    return None


def symbol_addresses(nm, library):
    out = subprocess.run([nm, "-C", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    addresses = {}
    for line in out.splitlines():
        fields = line.split(" ", 2)
        if len(fields) == 3 and fields[1] in "tTwW":
            name = fields[2].replace(" [clone .localalias]", "")
            addresses.setdefault(name, []).append(int(fields[0], 16))
    return addresses


def functions_run(valgrind, program, files):
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "callgrind.out")
        # Only what runs inside main counts: the library's static initialisers run before it, and
        # the destructors of its static objects after it.
        command = [valgrind, "--tool=callgrind", "--toggle-collect=main", "--callgrind-out-file=" + profile,
                   program] + files
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("load_once failed under callgrind:\n" + run.stderr)
        names = set()
        with open(profile) as text:
            for line in text:
                match = re.match(r"^c?fn=\(\d+\) (.*)$", line.rstrip("\n"))
                if match:
                    names.add(match.group(1))
        return names


def main():
    if len(sys.argv) < 8:
        sys.exit(__doc__)
    valgrind, nm, readelf, program, library = sys.argv[1:6]
    section = load_section(readelf, library)
    if section is None:
        sys.exit(library + " has no .text.load section")
    start, end = section
    addresses = symbol_addresses(nm, library)
    inside, outside = 0, []
    for name in sorted(functions_run(valgrind, program, sys.argv[6:])):
        found = addresses.get(name)
        if not found:
            continue  # not a function of the library
        if any(start <= address < end for address in found):
            inside += 1
        else:
            outside.append("%#x %s" % (min(found), name))
    print("%d functions of the library ran in the loads, in .text.load [%#x, %#x)" % (inside, start, end))
    for line in outside:
        print("outside .text.load: " + line)
    if inside == 0 or outside:
        sys.exit(1)


main()
