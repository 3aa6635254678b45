#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says (Debian's clang-format
# 14). Lists each file that differs, with the changes clang-format would make, and fails when
# there is one. --fix rewrites those files instead.
set -euo pipefail
cd "$(dirname "$0")/.."

format="${CLANG_FORMAT:-clang-format-14}"
command -v "$format" >/dev/null || format=clang-format
command -v "$format" >/dev/null || { echo "format-check: clang-format is not installed (apt-get install clang-format-14)" >&2; exit 2; }

fix=0
[ "${1:-}" = "--fix" ] && fix=1

mapfile -t files < <(git ls-files '*.cpp' '*.h')
differ=0
for file in "${files[@]}"; do
  if [ "$fix" -eq 1 ]; then
    "$format" --style=file -i "$file"
  elif ! "$format" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - ; then
    differ=$((differ + 1))
  fi
done
if [ "$differ" -ne 0 ]; then
  echo "format-check: $differ of ${#files[@]} files differ from .clang-format (scripts/format-check.sh --fix rewrites them)" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files as .clang-format says"
