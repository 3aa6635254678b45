#!/usr/bin/env bash
# Kills ifotool with SIGKILL while it saves a disc, a folder or an image edited in place, and
# checks what is left: every IFO and BUP equals its bytes from before the command or those an
# uninterrupted run writes, the disc reads with lsdvd (libdvdread) when it is installed, and the
# next command leaves no temporary file (and removes any that a kill left). Two kinds of kill,
# for each command: at a random moment, and just before the n-th write, flush, rename or link of
# the process (a small LD_PRELOAD library counts the calls), for every n the command reaches. The
# images are made with genisoimage and read with isoinfo. Not part of CI: it runs for minutes.
#   usage: scripts/kill-campaign.sh [IFOTOOL] [RANDOM_KILLS_PER_COMMAND]
set -euo pipefail
cd "$(dirname "$0")/.."
ifotool="$(realpath "${1:-build/gcc/tools/ifotool}")"
randomKills="${2:-40}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The library that kills its own process before the n-th call of one kind.
cat >"$work/kill_at.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int counts[4];

/* ZERLIN_KILL_AT is "write:N", "fsync:N", "rename:N" or "link:N". */
static void maybe_kill(int kind, const char* name)
{
    const char* at = getenv("ZERLIN_KILL_AT");
    size_t length = strlen(name);
    if (at == NULL || strncmp(at, name, length) != 0 || at[length] != ':')
        return;
    if (++counts[kind] == atoi(at + length + 1))
        kill(getpid(), SIGKILL);
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fd > 2)
        maybe_kill(0, "write");
    return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    maybe_kill(0, "write");
    return real(fd, buffer, count, offset);
}

/* What pwrite calls with 64-bit file offsets. */
ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset)
{
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
    maybe_kill(0, "write");
    return real(fd, buffer, count, offset);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    maybe_kill(1, "fsync");
    return real(fd);
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    maybe_kill(2, "rename");
    return real(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static int (*real)(int, const char*, int, const char*, int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    maybe_kill(3, "link");
    return real(fromFolder, from, toFolder, to, flags);
}
EOF
cc -shared -fPIC -O1 -o "$work/kill_at.so" "$work/kill_at.c" -ldl

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The IFO and BUP files of a disc folder copy or an image, with their checksums.
sums() {
  if [ -f "$1" ]; then
    isoinfo -f -i "$1" | grep -E '\.(IFO|BUP);1$' | sort | while read -r file; do
      printf '%s  ./%s\n' "$(isoinfo -x "$file" -i "$1" | sha256sum | cut -d' ' -f1)" "$(basename "${file%;1}")"
    done
  else
    (cd "$1/VIDEO_TS" && sha256sum ./*.IFO ./*.BUP)
  fi
}
# A copy of disc $1 (a folder or an image) at $2.
copy() { rm -rf "$2" && cp -r --sparse=always "$1" "$2"; }

# Checks disc copy $1 after a killed run of command $2 against the sums before ($3) and after an
# uninterrupted run ($4); then runs the next command and looks for temporaries.
verify() {
  local disc="$1" what="$2" before="$3" after="$4"
  while read -r sum file; do
    local old new
    old="$(grep " $file\$" "$before" | cut -d' ' -f1)"
    new="$(grep " $file\$" "$after" | cut -d' ' -f1)"
    [ "$sum" = "$old" ] || [ "$sum" = "$new" ] || fail "$what: $file is neither its old nor its new bytes"
  done < <(sums "$disc")
  if command -v lsdvd >/dev/null && ! lsdvd "$disc" >/dev/null 2>&1; then
    fail "$what: lsdvd does not read the disc"
  fi
  local folder="$disc/VIDEO_TS"
  [ -f "$disc" ] && folder="$(dirname "$disc")"
  # A kill after a new file got its name and before it was renamed over its target leaves that
  # name behind (Linux has no call that gives an unnamed file a name over an existing one): the
  # next command must find it dead and remove it.
  if ls -A "$folder" | grep -q '^\.zerlin-'; then
    leftovers=$((leftovers + 1))
  fi
  "$ifotool" check "$disc" >/dev/null 2>&1 || true
  if ls -A "$folder" | grep -q '^\.zerlin-'; then
    fail "$what: a temporary is left after the next command"
  fi
}
leftovers=0

# Each entry: the disc it edits (stale: a folder; menus.iso: an image of the menus disc, edited in
# place) and the command.
genisoimage -quiet -dvd-video -udf -o "$work/menus.iso" tests/data/discs/menus
commands=("stale|sync" "stale|region --allow 2" "stale|first-play --title 2"
  "menus.iso|region --allow 2 --in-place" "menus.iso|region --allow 1,5 --in-place")
random=0
injected=0
for entry in "${commands[@]}"; do
  source="${entry%%|*}"
  command="${entry#*|}"
  read -r -a words <<<"$command"
  subcommand="${words[0]}"
  options=("${words[@]:1}")
  run() { "$ifotool" "$subcommand" "$1" "${options[@]}" >/dev/null 2>&1; }
  disc="$work/disc"
  [ "$source" = stale ] || disc="$work/disc.iso"
  origin="tests/data/discs/stale"
  [ "$source" = stale ] || origin="$work/$source"

  copy "$origin" "$work/base"
  sums "$work/base" >"$work/before"
  copy "$work/base" "$work/done"
  run "$work/done" || fail "$command on $source does not run uninterrupted"
  sums "$work/done" >"$work/after"
  cmp -s "$work/before" "$work/after" && fail "$command on $source changes nothing"

  # Random moments: the command takes a few milliseconds, so kills fall over its whole run.
  for ((i = 0; i < randomKills; i++)); do
    copy "$work/base" "$disc"
    run "$disc" &
    pid=$!
    sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    verify "$disc" "$command on $source, random kill $i" "$work/before" "$work/after"
    random=$((random + 1))
  done

  # Before the n-th call of each kind, until the command gets through without reaching it.
  for kind in write fsync rename link; do
    for ((n = 1; ; n++)); do
      copy "$work/base" "$disc"
      status=0
      # In a shell of its own, whose note on the killed process goes nowhere.
      bash -c 'ZERLIN_KILL_AT="$1" LD_PRELOAD="$2" "${@:3}" >/dev/null 2>&1' - "$kind:$n" "$work/kill_at.so" \
        "$ifotool" "$subcommand" "$disc" "${options[@]}" 2>/dev/null || status=$?
      verify "$disc" "$command on $source, killed before $kind $n" "$work/before" "$work/after"
      injected=$((injected + 1))
      [ "$status" -eq 137 ] || break
    done
    echo "$command on $source: killed before each of $((n - 1)) ${kind} calls"
  done
done
echo "kills at random moments: $random; kills before a call: $injected; kills that left a named temporary, removed by the next command: $leftovers; failures: $failures"
[ "$failures" -eq 0 ]
