#!/usr/bin/env bash
# Installs what building and testing zerlin needs on Debian 12, when it is not there yet.
set -euo pipefail

packages=(cmake g++ clang libclang-rt-14-dev make libgtest-dev libgmock-dev libbenchmark-dev
          libdvdread-dev libdvdnav-dev lsdvd nlohmann-json3-dev pkg-config clang-format-14
          libudfread-dev genisoimage)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another apt-get may hold the package lock for a while (a parallel build on the same machine).
apt=($sudo apt-get -o DPkg::Lock::Timeout=900)
"${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
