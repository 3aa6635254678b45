#!/bin/sh
# Runs a Windows program of a cross build under wine, in the wine prefix given as the first
# argument, and exits with the program's status.
#
# Under load, wine's own 32-bit loader now and then dies of SIGSEGV while a program ends, after
# the program has done its work; the shell then sees status 139. Only that status is taken for
# wine's failure and the program run again, at most twice; every status of the program itself
# (a failed test: 1, an access violation in it: 5) is passed on at once.
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for attempt in 1 2 3; do
  wine "$@"
  status=$?
  [ "$status" -ne 139 ] && exit "$status"
  echo "run-under-wine: wine itself crashed (SIGSEGV), run $attempt of 3: $*" >&2
done
exit "$status"
