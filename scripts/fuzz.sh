#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ and runs each for a fixed time on its seed
# corpus (made from the fixture discs), then once over every input that ever crashed a target.
# A crash, a leak, a timeout or a load that allocates beyond its bound fails the script; the input
# is left in build/fuzz/artifacts/.
#   ZERLIN_FUZZ_SECONDS   seconds per loader target (default 90; the command target gets a third)
#   ZERLIN_FUZZ_TARGETS   the targets to run (default: every *_fuzzer that was built)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds="${ZERLIN_FUZZ_SECONDS:-90}"
build=build/fuzz

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DZERLIN_BUILD_FUZZ=ON \
  -DZERLIN_BUILD_TESTS=OFF -DZERLIN_BUILD_TOOLS=OFF -DZERLIN_BUILD_EXAMPLES=OFF -DZERLIN_WARNINGS_AS_ERRORS=ON
cmake --build "$build" -j"$(nproc)"

# The file under seed name $2 of corpus $1, with the mask byte $3 in front.
seed() {
  local dir="$build/seeds/$1" name="$2" mask="$3" file="$4"
  mkdir -p "$dir"
  { printf "\\x$mask"; cat "$file"; } >"$dir/$name"
}

rm -rf "$build/seeds" "$build/artifacts"
mkdir -p "$build/artifacts"
for f in tests/data/*/VIDEO_TS/VTS_*_0.IFO; do
  disc="$(basename "$(dirname "$(dirname "$f")")")"
  seed vts_info_fuzzer "$disc-$(basename "$f")" ff "$f"
done
for f in tests/data/*/VIDEO_TS/VIDEO_TS.IFO; do
  disc="$(basename "$(dirname "$(dirname "$f")")")"
  # Bits 4 and 7 of the mask select no table; the target takes the expected kind from them.
  for mask in 6f 7f ef; do
    seed vmg_info_fuzzer "$disc-$mask" "$mask" "$f"
  done
done
# The tables target: each sector of each fixture from its first byte on, for every table choice.
for f in tests/data/*/VIDEO_TS/*.IFO; do
  disc="$(basename "$(dirname "$(dirname "$f")")")"
  sectors=$(($(stat -c %s "$f") / 2048))
  for ((s = 0; s < sectors; s++)); do
    for ((c = 0; c < 32; c++)); do
      choice="$(printf %02x "$c")"
      mkdir -p "$build/seeds/tables_fuzzer"
      { printf "\\x$choice"; tail -c +$((s * 2048 + 1)) "$f"; } >"$build/seeds/tables_fuzzer/$disc-$(basename "$f")-$s-$choice"
    done
  done
done
# The whole-disc targets: each fixture disc as a list of files (see fuzz/disc_folder_fuzzer.cpp;
# a VOB file by its size only), and as an image made with genisoimage.
names=(VIDEO_TS.IFO VIDEO_TS.BUP VIDEO_TS.VOB VTS_01_0.IFO VTS_01_0.BUP VTS_01_0.VOB VTS_01_1.VOB
  VTS_02_0.IFO VTS_02_0.BUP VTS_02_1.VOB VTS_03_0.IFO VTS_03_0.BUP VTS_03_1.VOB)
be32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)))"; }
mkdir -p "$build/seeds/disc_folder_fuzzer" "$build/seeds/disc_image_fuzzer"
for dir in tests/data/*/VIDEO_TS tests/data/discs/*/VIDEO_TS; do
  seedfile="$build/seeds/disc_folder_fuzzer/$(echo "$dir" | tr / -)"
  : >"$seedfile"
  for ((i = 0; i < ${#names[@]}; i++)); do
    f="$dir/${names[$i]}"
    [ -f "$f" ] || continue
    size=$(stat -c %s "$f")
    { printf "\\x$(printf %02x "$i")"; be32 "$size"; case "$f" in *.VOB) ;; *) cat "$f" ;; esac; } >>"$seedfile"
  done
done
for disc in tests/data/discs/*/; do
  [ -d "$disc/VIDEO_TS" ] && [ -f "$disc/VIDEO_TS/VIDEO_TS.VOB" -o -f "$disc/VIDEO_TS/VTS_01_1.VOB" ] || continue
  genisoimage -quiet -dvd-video -udf -o "$build/seeds/disc_image_fuzzer/$(basename "$disc").iso" "$disc"
done
mkdir -p "$build/seeds/vrm_info_fuzzer"
"$build/fuzz/make_vrm_seeds" "$build/seeds/vrm_info_fuzzer"
# Every compiled command of the fixture discs, one 8-byte seed each.
mkdir -p "$build/seeds/command_fuzzer"
n=0
sed -n 's/^[^#]*: \(\([0-9A-F][0-9A-F] \)\{7\}[0-9A-F][0-9A-F]\).*/\1/p' tests/data/menus.commands.txt |
  while read -r -a hex; do
    printf "$(printf '\\x%s' "${hex[@]}")" >"$build/seeds/command_fuzzer/$((n++))"
  done
# A command text of each form, for the assembler (the whole input is also read as text).
n=0
for text in "if (GPRM1 == 0) GPRM5 = 9" "LinkPGCN 3" "CallSS VMGM PGC 1 (resume cell 1)" \
  "SetSTN audio 0, subpicture 1 on; LinkPGCN 1" "GPRM3 = 7; if (GPRM3 == GPRM4) LinkTopC (button 1)" \
  "if (SPRM8 (highlighted button) > 3) { GPRM2 += 5; LinkNextC }" "JumpSS VTSM vts 1 title 1 menu root" \
  "SetGPRMMD GPRM3 = 256 (counter mode)" "raw 30 04 00 00 00 00 00 00"; do
  printf '%s' "$text" >"$build/seeds/command_fuzzer/text-$((n++))"
done

# Every navigation pack of the whole fixture discs, one sector each (the first sector of each
# VOBU; the packs of the buttons disc carry highlights).
mkdir -p "$build/seeds/nav_pack_fuzzer"
for f in tests/data/discs/*/VIDEO_TS/*.VOB; do
  disc="$(basename "$(dirname "$(dirname "$f")")")"
  sectors=$(($(stat -c %s "$f") / 2048))
  for ((s = 0; s < sectors; s++)); do
    sector="$build/seeds/nav_pack_fuzzer/$disc-$(basename "$f")-$s"
    dd if="$f" of="$sector" bs=2048 skip="$s" count=1 status=none
    # Only navigation packs: a pack header whose system header follows at byte 14.
    [ "$(od -An -tx1 -j14 -N4 "$sector" | tr -d ' ')" = 000001bb ] || rm "$sector"
  done
done

targets="${ZERLIN_FUZZ_TARGETS:-$(cd "$build/fuzz" && ls -- *_fuzzer 2>/dev/null | tr '\n' ' ')}"
[ -n "$targets" ] || { echo "no fuzz targets were built" >&2; exit 1; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in $targets; do
  time="$seconds"
  max_len=40000
  # A command input is a few 8-byte words; longer ones only slow the target down.
  [ "$t" = command_fuzzer ] && time=$((seconds / 3)) && max_len=64
  # A navigation pack is one sector.
  [ "$t" = nav_pack_fuzzer ] && time=$((seconds / 3)) && max_len=2048
  # A disc is several files; an image, a whole file system around them.
  [ "$t" = disc_folder_fuzzer ] && max_len=70000
  # Every target, the image one too, allocates no more than 256 MB at once: the image's reader
  # refuses a directory record that claims a huge file entry before libudfread allocates for it.
  malloc_limit=256
  [ "$t" = disc_image_fuzzer ] && max_len=1200000
  corpus="$build/corpus/$t"
  mkdir -p "$corpus" "$build/seeds/$t"
  echo "== $t: $time s"
  if ! "$build/fuzz/$t" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$malloc_limit" \
      -max_len="$max_len" -dict=fuzz/zerlin.dict -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "$corpus" "$build/seeds/$t"; then
    echo "$t failed; the input is in $build/artifacts/" >&2
    status=1
  fi
  # Inputs that once crashed this target: each must now run clean.
  if [ -d "tests/data/crashes/$t" ] && ls "tests/data/crashes/$t"/* >/dev/null 2>&1; then
    if ! "$build/fuzz/$t" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$malloc_limit" "tests/data/crashes/$t"/*; then
      echo "$t fails again on an input of tests/data/crashes/$t" >&2
      status=1
    fi
  fi
done
exit "$status"
