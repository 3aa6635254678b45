#!/usr/bin/env bash
# Installs what building and testing zerlin needs on Debian 12, when it is not there yet, and says
# what it installs. iso-codes gives ifotool its language names at build time; python3-jsonschema
# and lsdvd check ifotool's JSON in the tests; libdvdnav plays the discs of the disc tests;
# valgrind's callgrind names the functions a load runs for the test of the library's code layout;
# pybind11, python3-dev, setuptools, wheel, venv and pytest build, install and test the Python
# module, tqdm shows the progress bar of its collection-check example.
# "setup.sh windows" installs what the Windows builds need instead: the mingw-w64 compilers,
# GoogleTest's sources and wine for 64-bit and 32-bit programs (and iso-codes for ifotool).
set -euo pipefail

if [ "${1:-}" = windows ]; then
  packages=(cmake make g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest nlohmann-json3-dev iso-codes
            wine wine64 wine32:i386)
else
  packages=(cmake g++ clang libclang-rt-14-dev make libgtest-dev libgmock-dev libbenchmark-dev
            libdvdread-dev libdvdnav-dev lsdvd nlohmann-json3-dev pkg-config clang-format-14 iso-codes
            python3 python3-jsonschema libudfread-dev genisoimage valgrind
            pybind11-dev python3-pybind11 python3-dev python3-pytest python3-setuptools python3-wheel python3-venv
            python3-tqdm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# wine32 is a package of the i386 architecture.
if [ "${1:-}" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
# Another apt-get may hold the package lock for a while (a parallel build on the same machine).
apt=($sudo apt-get -o DPkg::Lock::Timeout=900)
echo "setup: installing ${missing[*]}"
"${apt[@]}" update
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
echo "setup: done"
