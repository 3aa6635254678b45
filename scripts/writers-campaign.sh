#!/usr/bin/env bash
# Four ifotool processes edit one disc at once, a folder and then an image edited in place, while
# a fifth one looks at it over and over; checks that the edits took turns and none was lost.
# Writer k (1..4) owns one command of one information file of the threesets fixture (writer 1 the
# first-play pre-command of VIDEO_TS.IFO, writer k the first post-command of title chain 1 of
# VTS_0(k-1)_0.IFO) and sets it to "GPRMk = i" for i = 1 .. EDITS with set-command, each time
# followed by a region edit of the whole disc, which saves every file: a save that had loaded
# before another writer's save would put that writer's older command back. The looker takes the
# disc's lock for reading (flock -s on what ifotool locks: the VIDEO_TS folder, or the image) and
# at each look checks that every IFO equals its BUP and that no writer's value went back. At the
# end every writer's value must be its last and lsdvd must read the disc. Not part of CI: it runs
# for a minute or two.
#   usage: scripts/writers-campaign.sh [IFOTOOL] [EDITS_PER_WRITER]
set -euo pipefail
cd "$(dirname "$0")/.."
ifotool="$(realpath "${1:-build/gcc/tools/ifotool}")"
edits="${2:-25}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

files=(VIDEO_TS VTS_01_0 VTS_02_0 VTS_03_0)
# The file writer $1 edits, as ifotool names it on disc $2, and where in it.
slot_file() { echo "$2/VIDEO_TS/${files[$(($1 - 1))]}.IFO"; }
slot_place() { if [ "$1" -eq 1 ]; then echo "--first-play --pre 1"; else echo "--pgc 1 --post 1"; fi; }
# What is locked, as CDiscLock locks it.
lock_target() { if [ -f "$1" ]; then echo "$1"; else echo "$1/VIDEO_TS"; fi; }

# One look, under the disc's lock for reading: "same" or "differs" for each IFO and its BUP, then
# the value of each writer's command (0 before its first edit).
look() {
  local disc="$1"
  flock -s "$(lock_target "$disc")" bash -c '
    disc="$1"; ifotool="$2"; shift 2
    for f in VIDEO_TS VTS_01_0 VTS_02_0 VTS_03_0; do
      if [ -f "$disc" ]; then
        a="$(isoinfo -x "/VIDEO_TS/$f.IFO;1" -i "$disc" | sha256sum)"
        b="$(isoinfo -x "/VIDEO_TS/$f.BUP;1" -i "$disc" | sha256sum)"
      else
        a="$(sha256sum <"$disc/VIDEO_TS/$f.IFO")"
        b="$(sha256sum <"$disc/VIDEO_TS/$f.BUP")"
      fi
      [ "$a" = "$b" ] && printf "same " || printf "differs "
    done
    k=1
    for f in VIDEO_TS VTS_01_0 VTS_02_0 VTS_03_0; do
      v="$("$ifotool" dump "$disc/VIDEO_TS/$f.IFO" 2>/dev/null | grep -o "GPRM$k = [0-9]*" | head -1 | sed "s/.* = //")"
      printf "%s " "${v:-0}"
      k=$((k + 1))
    done
    echo' - "$disc" "$ifotool"
}

# Writer $1 on disc $2: its edits, each a set-command and a region edit; one line per command that
# failed goes to $3.
writer() {
  local k="$1" disc="$2" log="$3" inPlace=()
  [ -f "$disc" ] && inPlace=(--in-place)
  local file place
  file="$(slot_file "$k" "$disc")"
  read -r -a place <<<"$(slot_place "$k")"
  for ((i = 1; i <= edits; i++)); do
    "$ifotool" set-command "$file" "${place[@]}" "GPRM$k = $i" --force "${inPlace[@]}" >/dev/null 2>"$log.err.$k" ||
      echo "writer $k edit $i: set-command: $(head -1 "$log.err.$k")" >>"$log"
    "$ifotool" region "$disc" --allow "$k" "${inPlace[@]}" >/dev/null 2>"$log.err.$k" ||
      echo "writer $k edit $i: region: $(head -1 "$log.err.$k")" >>"$log"
  done
}

genisoimage -quiet -dvd-video -udf -o "$work/threesets.iso" tests/data/discs/threesets
totalLooks=0
totalEdits=0
for kind in folder image; do
  disc="$work/disc"
  if [ "$kind" = image ]; then
    disc="$work/disc.iso"
    cp "$work/threesets.iso" "$disc"
  else
    cp -r tests/data/discs/threesets "$disc"
  fi
  log="$work/$kind.log"
  : >"$log"

  pids=()
  for k in 1 2 3 4; do
    writer "$k" "$disc" "$log" &
    pids+=($!)
  done
  looks=0
  last=(0 0 0 0)
  running=1
  while [ "$running" -eq 1 ]; do
    running=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
    read -r -a seen <<<"$(look "$disc")"
    looks=$((looks + 1))
    for ((f = 0; f < 4; f++)); do
      [ "${seen[$f]}" = same ] || fail "$kind look $looks: ${files[$f]}.IFO and its BUP are from different writers"
    done
    for ((k = 0; k < 4; k++)); do
      value="${seen[$((4 + k))]}"
      [ "$value" -ge "${last[$k]}" ] || fail "$kind look $looks: writer $((k + 1))'s value went back from ${last[$k]} to $value"
      last[$k]="$value"
    done
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  failedCommands="$(wc -l <"$log")"
  [ "$failedCommands" -eq 0 ] || fail "$kind: $failedCommands commands failed: $(head -3 "$log")"

  read -r -a seen <<<"$(look "$disc")"
  for ((k = 0; k < 4; k++)); do
    [ "${seen[$((4 + k))]}" = "$edits" ] || fail "$kind: writer $((k + 1))'s last edit is lost (value ${seen[$((4 + k))]}, not $edits)"
  done
  if command -v lsdvd >/dev/null && ! lsdvd "$disc" >/dev/null 2>&1; then
    fail "$kind: lsdvd does not read the disc"
  fi
  done=$((4 * 2 * edits))
  echo "$kind: $looks looks, $done edits by 4 writers, $failedCommands failed commands"
  totalLooks=$((totalLooks + looks))
  totalEdits=$((totalEdits + done))
done
echo "looks: $totalLooks; edits: $totalEdits; failures: $failures"
[ "$failures" -eq 0 ]
