#!/usr/bin/env python3
"""Compares what lsdvd prints of every fixture disc with ifotool's JSON of the same files: the
titles, their title sets, lengths, angles, frame rates and video formats, their chapters with
start cells and lengths, and their audio and sub-picture streams with languages and formats.

usage: compare_lsdvd.py IFOTOOL DATA_DIR
Exits 77 (skipped) when lsdvd is not installed."""
import ast
import glob
import json
import os
import shutil
import subprocess
import sys

tool, data = sys.argv[1:3]
lsdvd = shutil.which("lsdvd")
if lsdvd is None:
    print("lsdvd not found: skipping the comparison")
    sys.exit(77)

AUDIO_FORMATS = {"AC-3": "ac3", "MPEG-1": "mpeg1", "MPEG-2 extended": "mpeg2ext", "LPCM": "lpcm", "DTS": "dts"}
problems = []


def dump(path):
    run = subprocess.run([tool, "dump", "--json", path], capture_output=True, text=True, check=True)
    return json.loads(run.stdout)


def expect(where, what, ours, theirs):
    if ours != theirs:
        problems.append(f"{where}: {what}: ifotool {ours!r}, lsdvd {theirs!r}")


def code(language):
    # lsdvd prints "xx" for a stream without a language.
    return language["code"] if language else "xx"


def seconds(time):
    return round(time["ms"] / 1000.0, 3)


def compare(disc):
    run = subprocess.run([lsdvd, "-x", "-Oy", disc], capture_output=True, text=True, check=True)
    listing = ast.literal_eval(run.stdout[run.stdout.index("lsdvd = ") + len("lsdvd = "):])
    vmg = dump(os.path.join(disc, "VIDEO_TS", "VIDEO_TS.IFO"))
    titles = vmg["TT_SRPT"]["titles"]
    expect(disc, "titles", len(titles), len(listing["track"]))
    sets = {}
    for track, title in zip(listing["track"], titles):
        where = f"{disc} title {track['ix']}"
        expect(where, "title set", title["title_set"], track["vts"])
        expect(where, "title in set", title["title_in_set"], track["ttn"])
        expect(where, "angles", title["angles"], track["angles"])
        n = title["title_set"]
        if n not in sets:
            sets[n] = dump(os.path.join(disc, "VIDEO_TS", f"VTS_{n:02d}_0.IFO"))
        vts = sets[n]
        mat = vts["VTSI_MAT"]
        chapters = vts["VTS_PTT_SRPT"]["titles"][title["title_in_set"] - 1]["chapters"]
        pgc = vts["VTS_PGCIT"]["pgcs"][chapters[0]["pgc"] - 1]
        expect(where, "length", seconds(pgc["playback_time"]), track["length"])
        expect(where, "fps", pgc["playback_time"]["fps"], track["fps"])
        expect(where, "video standard", mat["video"]["standard"], track["format"])
        expect(where, "aspect", mat["video"]["aspect"].replace(":", "/"), track["aspect"])
        expect(where, "width", mat["video"]["width"], track["width"])
        expect(where, "height", mat["video"]["height"], track["height"])

        # lsdvd counts chapters as the video manager's title table does (PTT_Ns), which a stale
        # disc leaves different from the title set's chapters; both are in the JSON.
        expect(where, "chapters", title["chapters"], len(track["chapter"]))
        entries = pgc["program_entry_cells"]
        for chapter, listed in zip(chapters, track["chapter"]):
            first = entries[chapter["program"] - 1]
            last = entries[chapter["program"]] - 1 if chapter["program"] < len(entries) else len(pgc["cell_list"])
            length = sum(cell["playback_time"]["ms"] for cell in pgc["cell_list"][first - 1:last]) / 1000.0
            expect(f"{where} chapter {listed['ix']}", "start cell", first, listed["startcell"])
            expect(f"{where} chapter {listed['ix']}", "length", round(length, 3), listed["length"])

        # lsdvd lists the streams of the title set that the title's chain makes available: those
        # whose "use" is "used".
        used = [c["stream"] for c in pgc["audio_streams"] if c["use"] == "used"]
        audio = [s for s in mat["audio"] if s["stream"] in used]
        expect(where, "audio streams", len(audio), len(track["audio"]))
        for ours, listed in zip(audio, track["audio"]):
            at = f"{where} audio {listed['ix']}"
            expect(at, "stream", ours["stream"], listed["ix"] - 1)
            expect(at, "language", code(ours["language"]), listed["langcode"])
            expect(at, "format", AUDIO_FORMATS.get(ours["coding"], ours["coding"]), listed["format"])
            expect(at, "frequency", ours["sample_rate"], listed["frequency"])
            expect(at, "channels", ours["channels"], listed["channels"])
        used = [c["stream"] for c in pgc["subpicture_streams"] if c["use"] == "used"]
        declared = [s for s in mat["subpictures"] if s["stream"] in used]
        expect(where, "sub-picture streams", len(declared), len(track["subp"]))
        for ours, listed in zip(declared, track["subp"]):
            expect(f"{where} sub-picture {listed['ix']}", "language", code(ours["language"]), listed["langcode"])


discs = sorted(os.path.dirname(os.path.dirname(p))
               for p in glob.glob(os.path.join(data, "**", "VIDEO_TS", "VIDEO_TS.IFO"), recursive=True))
if not discs:
    sys.exit("no fixture discs in " + data)
for disc in discs:
    compare(disc)
for p in problems:
    print(p)
print(f"{len(discs)} discs compared with lsdvd, {len(problems)} differences")
sys.exit(1 if problems else 0)
