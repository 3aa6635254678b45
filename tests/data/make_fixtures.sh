#!/usr/bin/env bash
# Regenerates the real-disc fixtures in this folder with ffmpeg and dvdauthor.
#
#   bash tests/data/make_fixtures.sh
#
# For every <disc>.xml next to this script it authors a small PAL DVD-Video
# folder in a temporary directory and keeps only its IFO files, as
# <disc>/VIDEO_TS/VIDEO_TS.IFO and <disc>/VIDEO_TS/VTS_nn_0.IFO (the layout
# libdvdread and lsdvd open).  The VOB and BUP files are not kept.
# It then lists the compiled navigation commands of the "menus" disc into
# menus.commands.txt.
#
# For every discs/<disc>.xml it authors a whole disc from smaller clips (low
# bit rate, MPEG-1 layer 2 audio at 64 kbit/s) and keeps every file, VOB and BUP
# files included, as discs/<disc>/VIDEO_TS/.  discs/stale is discs/twosets
# after two hand edits of its title set files (see edit_stale below), which
# leave the video manager's title table and VTS attribute table stale and
# the backups differing from the edited files.
#
# Inputs are fixed (lavfi test patterns and sine tones, bit-exact encoding,
# one thread), so reruns with the same tool versions give the same bytes.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
discs=(simple menus twosets)
whole_discs=(menus twosets)

for tool in ffmpeg dvdauthor python3; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every clip is a tiny 352x288 PAL MPEG-2 program stream carrying the
# navigation packs that dvdauthor fills in.
ff=(ffmpeg -hide_banner -loglevel error -nostdin -y)
out=(-target pal-dvd -s 352x288 -b:v 500k -maxrate 1000k -bitexact -threads 1)
tone() { echo "sine=frequency=$1:sample_rate=48000"; }

# Title clip: 2 s, AC-3 audio (the pal-dvd default).
"${ff[@]}" -f lavfi -i testsrc=size=352x288:rate=25 -f lavfi -i "$(tone 440)" \
    "${out[@]}" -aspect 4:3 -t 2 "$work/title.mpg"
# Menu clip: 1 s colour bars, AC-3 audio.
"${ff[@]}" -f lavfi -i smptebars=size=352x288:rate=25 -f lavfi -i "$(tone 880)" \
    "${out[@]}" -aspect 4:3 -t 1 "$work/menu.mpg"
# Title set 1 of "twosets": 2 s, MPEG-1 layer 2 audio.
"${ff[@]}" -f lavfi -i testsrc=size=352x288:rate=25 -f lavfi -i "$(tone 330)" \
    "${out[@]}" -aspect 4:3 -c:a mp2 -b:a 128k -t 2 "$work/ts1.mpg"
# Title set 2 of "twosets": 2 s 16:9, one AC-3 and one MPEG-1 layer 2 stream.
"${ff[@]}" -f lavfi -i testsrc2=size=352x288:rate=25 -f lavfi -i "$(tone 550)" \
    -f lavfi -i "$(tone 660)" -map 0:v -map 1:a -map 2:a \
    "${out[@]}" -aspect 16:9 -c:a:0 ac3 -c:a:1 mp2 -b:a 128k -t 2 "$work/ts2.mpg"

for disc in "${discs[@]}"; do
    echo "== $disc"
    cp "$here/$disc.xml" "$work/$disc.xml"
    rm -rf "$work/out-$disc"
    (cd "$work" && VIDEO_FORMAT=PAL dvdauthor -o "out-$disc" -x "$disc.xml") \
        >"$work/$disc.log" 2>&1 || { cat "$work/$disc.log" >&2; exit 1; }
    grep -E '^(WARN|ERR)' "$work/$disc.log" >&2 || true
    rm -rf "$here/$disc"
    mkdir -p "$here/$disc/VIDEO_TS"
    cp "$work/out-$disc/VIDEO_TS/"*.IFO "$here/$disc/VIDEO_TS/"
    ls -l "$here/$disc/VIDEO_TS"
done

python3 "$here/dump_commands.py" "$here/menus/VIDEO_TS" "$here/menus.xml" \
    >"$here/menus.commands.txt"
echo "wrote $here/menus.commands.txt"

# Whole discs: 2 s clips small enough to commit with their VOB files.
small=(-target pal-dvd -s 352x288 -b:v 100k -maxrate 1000k -bitexact -threads 1 -c:a mp2 -b:a 64k)
"${ff[@]}" -f lavfi -i rgbtestsrc=size=352x288:rate=25 -f lavfi -i "$(tone 440)" \
    "${small[@]}" -aspect 4:3 -t 2 "$work/small-title.mpg"
"${ff[@]}" -f lavfi -i rgbtestsrc=size=352x288:rate=25 -f lavfi -i "$(tone 550)" \
    "${small[@]}" -aspect 16:9 -t 2 "$work/small-wide.mpg"
"${ff[@]}" -f lavfi -i smptebars=size=352x288:rate=25 -f lavfi -i "$(tone 880)" \
    "${small[@]}" -aspect 4:3 -t 1 "$work/small-menu.mpg"

for disc in "${whole_discs[@]}"; do
    echo "== discs/$disc"
    mkdir -p "$work/discs"
    for clip in title wide menu; do cp "$work/small-$clip.mpg" "$work/discs/$clip.mpg"; done
    cp "$here/discs/$disc.xml" "$work/discs/$disc.xml"
    rm -rf "$work/discs/out-$disc"
    (cd "$work/discs" && VIDEO_FORMAT=PAL dvdauthor -o "out-$disc" -x "$disc.xml") \
        >"$work/$disc.whole.log" 2>&1 || { cat "$work/$disc.whole.log" >&2; exit 1; }
    grep -E '^(WARN|ERR)' "$work/$disc.whole.log" >&2 || true
    rm -rf "$here/discs/$disc"
    mkdir -p "$here/discs/$disc/VIDEO_TS"
    cp "$work/discs/out-$disc/VIDEO_TS/"* "$here/discs/$disc/VIDEO_TS/"
    ls -l "$here/discs/$disc/VIDEO_TS"
done

# discs/buttons: menus (and a title) with buttons. Each button image is a
# 352x288 picture, transparent but for the buttons' boxes, drawn by ImageMagick;
# spumux multiplexes the sub-picture with the buttons of buttons.spu-*.xml into
# the clip, and dvdauthor gives each button its command from buttons.xml.
echo "== discs/buttons"
for tool in convert spumux; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done
b="$work/buttons"
mkdir -p "$b"
boxes3=(-draw 'rectangle 40,40 139,79' -draw 'rectangle 40,120 139,159' -draw 'rectangle 200,40 299,79')
boxes2=(-draw 'rectangle 40,120 139,159' -draw 'rectangle 200,40 299,79')
convert -size 352x288 xc:none -fill '#ff0000' "${boxes3[@]}" PNG8:"$b/set1-highlight.png"
convert -size 352x288 xc:none -fill '#0000ff' "${boxes3[@]}" PNG8:"$b/set1-select.png"
convert -size 352x288 xc:none -fill '#00ff00' "${boxes2[@]}" PNG8:"$b/set2-highlight.png"
convert -size 352x288 xc:none -fill '#ffff00' "${boxes2[@]}" PNG8:"$b/set2-select.png"
for spu in vmgm vts title; do cp "$here/discs/buttons.spu-$spu.xml" "$b/"; done
cp "$work/small-menu.mpg" "$work/small-title.mpg" "$b/"
(cd "$b" && spumux -m dvd buttons.spu-vmgm.xml <small-menu.mpg >vmgm-menu.mpg &&
    spumux -m dvd buttons.spu-vts.xml <small-menu.mpg >vts-menu.mpg &&
    spumux -m dvd buttons.spu-title.xml <small-title.mpg >title-buttons.mpg &&
    cp small-title.mpg title.mpg) >"$work/spumux.log" 2>&1 || { cat "$work/spumux.log" >&2; exit 1; }
cp "$here/discs/buttons.xml" "$b/"
(cd "$b" && VIDEO_FORMAT=PAL dvdauthor -o out -x buttons.xml) >"$work/buttons.log" 2>&1 ||
    { cat "$work/buttons.log" >&2; exit 1; }
grep -E '^(WARN|ERR)' "$work/buttons.log" >&2 || true
rm -rf "$here/discs/buttons"
mkdir -p "$here/discs/buttons/VIDEO_TS"
cp "$b/out/VIDEO_TS/"* "$here/discs/buttons/VIDEO_TS/"
ls -l "$here/discs/buttons/VIDEO_TS"

# discs/stale: discs/twosets edited by hand, the way a user edits one title
# set file and forgets the rest of the disc:
#  - VTS_01_0.IFO: title 1 loses its second chapter (the last entry of its
#    part-of-title table is cut off), so TT_SRPT still says 2 chapters;
#  - VTS_02_0.IFO: the language of audio stream 1 becomes "it", so the VTS_02
#    entry of VTS_ATRT still says "fr".
# The BUP files are left as dvdauthor wrote them.
edit_stale() {
    python3 - "$1" <<'PY'
import struct, sys
folder = sys.argv[1]
def edit(name, change):
    path = f"{folder}/{name}"
    data = bytearray(open(path, "rb").read())
    change(data)
    open(path, "wb").write(data)
def drop_last_chapter(data):
    table = struct.unpack_from(">I", data, 0xC8)[0] * 2048   # VTS_PTT_SRPT_SA
    end = struct.unpack_from(">I", data, table + 4)[0]        # VTS_PTT_SRPT_EA
    struct.pack_into(">I", data, table + 4, end - 4)
    data[table + end - 3:table + end + 1] = bytes(4)
def relabel_audio(data):
    data[0x206:0x208] = b"it"                                 # VTS_AST_ATR 1 language
edit("VTS_01_0.IFO", drop_last_chapter)
edit("VTS_02_0.IFO", relabel_audio)
PY
}
echo "== discs/stale"
rm -rf "$here/discs/stale"
mkdir -p "$here/discs/stale"
cp -r "$here/discs/twosets/VIDEO_TS" "$here/discs/stale/"
edit_stale "$here/discs/stale/VIDEO_TS"
ls -l "$here/discs/stale/VIDEO_TS"
