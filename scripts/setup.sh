#!/usr/bin/env bash
# Installs what building and testing zerlin needs on Debian 12, when it is not there yet, and says
# what it installs. iso-codes gives ifotool its language names at build time; python3-jsonschema
# and lsdvd check ifotool's JSON in the tests; libdvdnav plays the discs of the disc tests;
# dvdauthor's dvdunauthor reads the menu buttons of the buttons fixture back for their test;
# valgrind's callgrind names the functions a load runs for the test of the library's code layout;
# pybind11, python3-dev, setuptools, wheel, venv and pytest build, install and test the Python
# module, tqdm shows the progress bar of its collection-check example.
# "setup.sh bench" also installs gnuplot, which draws the benchmark's plot (scripts/bench.sh).
# "setup.sh windows" installs what the Windows builds need instead: the mingw-w64 compilers,
# GoogleTest's sources and wine for 64-bit and 32-bit programs (and iso-codes for ifotool), the
# autotools and pkg-config that build libudfread's DLL from its Debian source package, zip for the
# packages, and genisoimage and lsdvd, which make and read the test images for the Windows tests.
# Where apt has no source entries, it gets deb-src entries beside the existing Debian ones.
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another apt-get may hold the package lock for a while (a parallel build on the same machine).
apt=($sudo apt-get -o DPkg::Lock::Timeout=900)

if [ "${1:-}" = windows ]; then
  packages=(cmake make g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest nlohmann-json3-dev libcli11-dev iso-codes
            wine wine64 wine32:i386 dpkg-dev autoconf automake libtool pkg-config zip genisoimage lsdvd)
  if ! grep -Eqs '^deb-src |^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
       /etc/apt/sources.list.d/*.sources; then
    # The same archives, suites and components as the binary entries, for source packages.
    sources=/etc/apt/sources.list.d/zerlin-deb-src
    for list in /etc/apt/sources.list.d/*.sources; do
      [ -e "$list" ] && [ "$list" != "$sources.sources" ] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb( |\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$list"
    done | $sudo tee "$sources.sources" >/dev/null
    lines="$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
      sed -n 's/^deb \(.*\)/deb-src \1/p')"
    [ -z "$lines" ] || echo "$lines" | $sudo tee "$sources.list" >/dev/null
    echo "setup: source entries added beside the Debian ones ($sources.*)"
    "${apt[@]}" update
  fi
else
  packages=(cmake g++ clang libclang-rt-14-dev make libgtest-dev libgmock-dev libbenchmark-dev
            libdvdread-dev libdvdnav-dev lsdvd nlohmann-json3-dev libcli11-dev pkg-config clang-format-14 iso-codes
            python3 python3-jsonschema libudfread-dev genisoimage valgrind dvdauthor
            pybind11-dev python3-pybind11 python3-dev python3-pytest python3-setuptools python3-wheel python3-venv
            python3-tqdm)
  if [ "${1:-}" = bench ]; then
    packages+=(gnuplot-nox)
  fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

# wine32 is a package of the i386 architecture.
if [ "${1:-}" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
echo "setup: installing ${missing[*]}"
"${apt[@]}" update
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
echo "setup: done"
