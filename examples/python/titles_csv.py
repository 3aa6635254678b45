#!/usr/bin/env python3
"""Writes a CSV of every title of every disc under a folder.

    titles_csv.py ROOT [-o titles.csv]

One row per title: the disc, the title's number, its title set and number in the set, its length
in seconds, its chapters and angles, and the languages of its audio and sub-picture streams.
Discs are VIDEO_TS folders (or the folders that hold them) and disc images. A disc that cannot
be loaded is reported on standard error and the exit status is 1.
"""

import argparse
import csv
import sys

import zerlin

COLUMNS = ["disc", "title", "title_set", "title_in_set", "seconds", "chapters", "angles", "audio", "subpictures"]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("-o", "--output", help="the CSV file (standard output by default)")
    args = parser.parse_args()

    out = open(args.output, "w", newline="") if args.output else sys.stdout
    writer = csv.writer(out)
    writer.writerow(COLUMNS)
    failed = False
    for path in zerlin.find_discs(args.root):
        try:
            with zerlin.Disc.open(path) as disc:
                for t in disc.titles:
                    writer.writerow([path, t.number, t.title_set, t.title_in_set, f"{t.length.total_seconds():.3f}",
                                     len(t.chapters), t.angles,
                                     " ".join(a.language or "-" for a in t.audio),
                                     " ".join(s.language or "-" for s in t.subpictures)])
        except zerlin.Error as error:
            print(f"{path}: {error}", file=sys.stderr)
            failed = True
    if out is not sys.stdout:
        out.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
