#!/usr/bin/env bash
# Builds libudfread as a DLL for one Windows target (i686 or x86_64) from Debian's source package
# of it, with the same mingw-w64 compiler as zerlin, and installs it into the folder given
# (bin/libudfread-*.dll, lib/libudfread.dll.a, include/udfread/, lib/pkgconfig/libudfread.pc,
# share/licenses/libudfread/COPYING).
# zerlin links the DLL dynamically, so it ships beside zerlin.dll as the LGPL library it is.
# The unpacked source is kept in build/udfread-source and each target's build in
# build/udfread-<target>; nothing is done again when the installation is there.
# Usage: scripts/build-udfread-windows.sh TARGET PREFIX
set -euo pipefail
target="$1"
prefix="$(realpath -m "$2")"
cd "$(dirname "$0")/.."
jobs="${ZERLIN_JOBS:-$(nproc)}"
case "$target" in
  i686 | x86_64) ;;
  *) echo "build-udfread-windows: unknown target $target (i686 or x86_64)" >&2; exit 2 ;;
esac
if compgen -G "$prefix/bin/libudfread-*.dll" >/dev/null && [ -f "$prefix/share/licenses/libudfread/COPYING" ]; then
  echo "build-udfread-windows: $target is built ($prefix)"
  exit 0
fi

# The source package, unpacked once for both targets; the one the machine's apt knows.
source_root="$PWD/build/udfread-source"
if ! compgen -G "$source_root/libudfread-*/configure.ac" >/dev/null; then
  rm -rf "$source_root"
  mkdir -p "$source_root"
  (cd "$source_root" && apt-get source --download-only libudfread && dpkg-source -x libudfread_*.dsc)
fi
source="$(compgen -G "$source_root/libudfread-*/configure.ac" | head -n 1 | xargs dirname)"
# The package's upstream tarball holds no configure script; Debian makes it with autoreconf too.
[ -x "$source/configure" ] || (cd "$source" && autoreconf -fi >/dev/null)

triple="$target-w64-mingw32"
build="$PWD/build/udfread-$target"
rm -rf "$build"
mkdir -p "$build"
# -no-undefined lets libtool make a DLL; the static runtime of libgcc keeps the DLL free of a
# libgcc DLL of its own (it is C and needs nothing else but the system's msvcrt).
(cd "$build" &&
  "$source/configure" --quiet --host="$triple" --prefix="$prefix" --enable-shared --disable-static \
    CC="$triple-gcc-posix" LDFLAGS="-static-libgcc" &&
  make --quiet -j"$jobs" LDFLAGS="-no-undefined -static-libgcc" libudfread.la &&
  make --quiet install-libLTLIBRARIES install-pkgincludeHEADERS install-pkgconfigDATA >/dev/null)
# The licence goes with the DLL into zerlin's packages.
install -D -m 644 "$source/COPYING" "$prefix/share/licenses/libudfread/COPYING"
echo "build-udfread-windows: $target built into $prefix"
