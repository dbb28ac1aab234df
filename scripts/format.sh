#!/usr/bin/env bash
# Formats the project's own C++ sources with .clang-format: every *.h and *.cpp git tracks or
# would track (so nothing under build/, nothing made by the build). With --check it changes nothing and fails,
# naming the files, when one is not formatted. The formatter is clang-format-14 unless
# CLANG_FORMAT names another.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
if ! command -v "$format" >/dev/null 2>&1; then
  echo "format: $format is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added (but not what .gitignore leaves out).
  mapfile -d '' listed < <(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp')
  files=()
  for f in "${listed[@]}"; do [ -f "$f" ] && files+=("$f"); done
else
  # An unpacked copy without git: the project's own folders (build/ and the made assets/ are not).
  mapfile -d '' files < <(find app art bench bot engine fuzz game samples tests \( -name '*.h' -o -name '*.cpp' \) -print0)
fi
if ((check)); then
  # One line per file that would change; the diff itself is one run of the formatter away.
  unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P "${FORMAT_JOBS:-4}" -n 16 sh -c '
    for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$format")
  if [ -n "$unformatted" ]; then
    echo "format: not formatted as .clang-format says (run scripts/format.sh):" >&2
    echo "$unformatted" | sort >&2
    exit 1
  fi
  echo "format: ${#files[@]} files formatted as .clang-format says"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "${FORMAT_JOBS:-4}" -n 32 "$format" -i --style=file
fi
