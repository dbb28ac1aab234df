#!/usr/bin/env bash
# The arguments ./play gives the game or ./test gives CTest: the caller's, with a default added
# only for an option the caller left out (the game takes each option once). Prints them
# NUL-separated: scripts/runner-args.sh play|test ARGS...
set -euo pipefail
runner=${1:?play or test}
shift
args=("$@")
case "$runner" in
  play)
    headless=0
    assets=0
    for a in "${args[@]}"; do
      case "$a" in
        --headless|--check-assets|--help|-h) headless=1 ;;
        --assets|--assets=*) assets=1 ;;
      esac
    done
    if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "play: no display found, running headless" >&2
      args=(--headless "${args[@]}")
    fi
    if [ "$assets" -eq 0 ]; then args=(--assets assets "${args[@]}"); fi
    ;;
  test)
    parallel=0
    output=0
    for a in "${args[@]}"; do
      case "$a" in
        -j|-j*|--parallel|--parallel=*) parallel=1 ;;
        --output-on-failure|-V|-VV|--verbose|--extra-verbose|-Q|--quiet) output=1 ;;
      esac
    done
    if [ "$output" -eq 0 ]; then args=(--output-on-failure "${args[@]}"); fi
    if [ "$parallel" -eq 0 ]; then args=(-j "$(nproc)" "${args[@]}"); fi
    ;;
  *) echo "runner-args: no runner named $runner" >&2; exit 2 ;;
esac
if [ "${#args[@]}" -gt 0 ]; then printf '%s\0' "${args[@]}"; fi
