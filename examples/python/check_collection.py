#!/usr/bin/env python3
"""Checks every disc under a folder and lists what its files say against each other.

    check_collection.py ROOT

Shows a progress bar with tqdm where it is installed, plain counts ("checked 3/10") on standard
error otherwise. Prints one line per finding, headed by its disc. Exits 1 when any disc has a
finding or cannot be loaded, 0 when the whole collection is clean.
"""

import argparse
import sys
import warnings

import zerlin

try:
    from tqdm import tqdm
except ImportError:
    tqdm = None


def progress(discs):
    """The discs, with a bar or a count as each is checked."""
    if tqdm is not None:
        yield from tqdm(discs, desc="checking", unit="disc")
        return
    for i, disc in enumerate(discs, 1):
        yield disc
        print(f"checked {i}/{len(discs)}", file=sys.stderr)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    args = parser.parse_args()

    discs = zerlin.find_discs(args.root)
    found = 0
    for path in progress(discs):
        try:
            # A disc loaded from a backup says so in its findings; the warning would repeat it.
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                disc = zerlin.Disc.open(path)
            with disc:
                for finding in disc.check():
                    print(f"{path}: {finding}")
                    found += 1
        except zerlin.Error as error:
            print(f"{path}: {error}")
            found += 1
    print(f"{len(discs)} discs, {found} findings")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
