#!/usr/bin/env bash
# Kills ifotool with SIGKILL while it saves a disc, and checks what is left: every IFO and BUP
# equals its bytes from before the command or those an uninterrupted run writes, the disc reads
# with lsdvd (libdvdread) when it is installed, and the next command leaves no temporary file.
# Two kinds of kill, for each command: at a random moment, and just before the n-th write, flush or
# rename of the process (a small LD_PRELOAD library counts the calls), for every n the command
# reaches. Not part of CI: it runs for minutes.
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

static int counts[3];

/* ZERLIN_KILL_AT is "write:N", "fsync:N" or "rename:N". */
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
EOF
cc -shared -fPIC -O1 -o "$work/kill_at.so" "$work/kill_at.c" -ldl

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The IFO and BUP files of a disc folder copy, with their checksums.
sums() { (cd "$1/VIDEO_TS" && sha256sum ./*.IFO ./*.BUP); }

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
  "$ifotool" check "$disc" >/dev/null 2>&1 || true
  if ls -A "$disc/VIDEO_TS" | grep -q '^\.zerlin-'; then
    fail "$what: a temporary is left after the next command"
  fi
}

commands=("sync" "region --allow 2" "first-play --title 2")
random=0
injected=0
for command in "${commands[@]}"; do
  read -r -a words <<<"$command"
  subcommand="${words[0]}"
  options=("${words[@]:1}")
  run() { "$ifotool" "$subcommand" "$1" "${options[@]}" >/dev/null 2>&1; }

  rm -rf "$work/base" "$work/done"
  cp -r tests/data/discs/stale "$work/base"
  sums "$work/base" >"$work/before"
  cp -r "$work/base" "$work/done"
  run "$work/done" || fail "$command does not run uninterrupted"
  sums "$work/done" >"$work/after"

  # Random moments: the command takes a few milliseconds, so kills fall over its whole run.
  for ((i = 0; i < randomKills; i++)); do
    rm -rf "$work/disc"
    cp -r "$work/base" "$work/disc"
    run "$work/disc" &
    pid=$!
    sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    verify "$work/disc" "$command, random kill $i" "$work/before" "$work/after"
    random=$((random + 1))
  done

  # Before the n-th call of each kind, until the command gets through without reaching it.
  for kind in write fsync rename; do
    for ((n = 1; ; n++)); do
      rm -rf "$work/disc"
      cp -r "$work/base" "$work/disc"
      status=0
      # In a shell of its own, whose note on the killed process goes nowhere.
      bash -c 'ZERLIN_KILL_AT="$1" LD_PRELOAD="$2" "${@:3}" >/dev/null 2>&1' - "$kind:$n" "$work/kill_at.so" \
        "$ifotool" "$subcommand" "$work/disc" "${options[@]}" 2>/dev/null || status=$?
      verify "$work/disc" "$command, killed before $kind $n" "$work/before" "$work/after"
      injected=$((injected + 1))
      [ "$status" -eq 137 ] || break
    done
    echo "$command: killed before each of $((n - 1)) ${kind} calls"
  done
done
echo "kills at random moments: $random; kills before a call: $injected; failures: $failures"
[ "$failures" -eq 0 ]
