#!/usr/bin/env bash
# What ./play hands the game and ./test hands CTest, for a table of callers' arguments: a default
# appears only when the caller gave no option of its own for it, and the caller's come through as given.
set -uo pipefail
cd "$(dirname "$0")/../.."
failures=0
# expect DISPLAY RUNNER 'expected args, |-separated' ARGS...
expect() {
  local display=$1 runner=$2 want=$3
  shift 3
  local got
  got=$(env -u WAYLAND_DISPLAY DISPLAY="$display" scripts/runner-args.sh "$runner" "$@" 2>/dev/null | tr '\0' '|')
  if [ "$got" != "$want" ]; then
    echo "FAIL: $runner $* (DISPLAY='$display'): got '$got', want '$want'"
    failures=$((failures + 1))
  fi
}
jobs=$(nproc)
expect ":0" play "--assets|assets|"
expect ":0" play "--assets|/tmp/store|--frames|3|" --assets /tmp/store --frames 3
expect ":0" play "--assets=/tmp/store|" --assets=/tmp/store
expect ""   play "--assets|assets|--headless|--scene|Sandbox|" --scene Sandbox
expect ""   play "--assets|assets|--headless|" --headless
expect ""   play "--assets|assets|--check-assets|" --check-assets
expect ""   play "--headless|--assets|a b|--input|my file.txt|" --assets "a b" --input "my file.txt"
expect ":0" test "-j|$jobs|--output-on-failure|"
expect ":0" test "--output-on-failure|-j2|-R|Physics|" -j2 -R Physics
expect ":0" test "--output-on-failure|--parallel=3|" --parallel=3
expect ":0" test "-j|$jobs|-V|" -V
if [ "$failures" -gt 0 ]; then exit 1; fi
echo "runner arguments: all cases as expected"
