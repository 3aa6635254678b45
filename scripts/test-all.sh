#!/usr/bin/env bash
# Every test there is, as CI runs them: the Linux builds and their tests (scripts/test.sh), the
# Windows builds with their tests under wine (scripts/test-windows.sh), the fuzz targets for a short
# fixed time (scripts/fuzz.sh), and the layout check of every C++ file (scripts/format-check.sh).
# Each script installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== layout of the C++ files"
bash scripts/setup.sh
bash scripts/format-check.sh
bash scripts/test.sh
echo "== Windows: i686 and x86_64 under wine"
bash scripts/test-windows.sh
echo "== fuzz targets"
bash scripts/fuzz.sh
