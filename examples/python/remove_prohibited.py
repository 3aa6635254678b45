#!/usr/bin/env python3
"""Removes the prohibited user operations of every disc image in a folder, in place.

    remove_prohibited.py FOLDER [--dry-run] [--packs]

Lists, for each image, how many program chains prohibit an operation; --dry-run stops there and
writes nothing (run it first). Without it, clears the operations from every chain and title and
saves the image in place; --packs also clears them from the navigation packs of the video.
Exits 1 when an image cannot be loaded or saved (the others are still done).
"""

import argparse
import os
import sys

import zerlin


def chains(disc):
    """Every program chain of the disc."""
    found = [disc.vmg.first_play] if disc.vmg.first_play else []
    found += disc.vmg.menu_chains
    for title_set in disc.title_sets.values():
        found += title_set.menu_chains + title_set.chains
    return found


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--dry-run", action="store_true", help="list what would change, write nothing")
    parser.add_argument("--packs", action="store_true", help="also clear the navigation packs")
    args = parser.parse_args()

    failed = False
    images = sorted(os.path.join(args.folder, f) for f in os.listdir(args.folder)
                    if zerlin.is_disc_image(os.path.join(args.folder, f)))
    for image in images:
        try:
            with zerlin.Disc.open(image) as disc:
                prohibiting = [c for c in chains(disc) if c.user_operations]
                print(f"{image}: {len(prohibiting)} of {len(chains(disc))} chains prohibit operations")
                if args.dry_run:
                    continue
                disc.remove_user_operations(packs=args.packs)
                disc.save()
                print(f"{image}: removed")
        except zerlin.Error as error:
            print(f"{image}: {error}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
