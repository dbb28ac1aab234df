#!/usr/bin/env bash
# Whole processes of the Release game, from the shell's exec to the end of the first frame whose
# start panel takes a press (goal: at most 0.5 s): process start, dynamic linking, the asset
# store, the first scene and, with a window, SDL and the GL context. Headless, and in a window
# under Xvfb with software GL (Xvfb is started beforehand, so its own start is not counted). Then
# one level played by the autoplayer in that window, every frame drawn: the peak resident memory
# (goal: at most 150 MiB). Run as `bench/run startup` (or bench/startup.sh [RUNS]).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
program=${GLUESORT_PROGRAM:-build/bench/app/gluesort}
[ -x "$program" ] || { echo "startup: build the Release program first (bench/run builds it)" >&2; exit 2; }
scratch=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

# Seconds from just before the program's exec to the end of its first interactive frame.
one_start() {
  local data="$scratch/data-$RANDOM$RANDOM" out began at
  began=$(date +%s.%N)
  out=$("$@" --assets assets --data-dir "$data" --frames 60 --stats --log-level warning 2>/dev/null)
  at=$(sed -n 's/^first frame that takes a press: .*, ended at \([0-9.]*\) s real time$/\1/p' <<<"$out")
  [ -n "$at" ] || { echo "startup: no frame took a press" >&2; return 1; }
  awk -v a="$at" -v b="$began" 'BEGIN { printf "%.3f\n", a - b }'
}

report() {
  local label=$1; shift
  local times=() t
  for ((i = 0; i < runs; ++i)); do t=$(one_start "$@") || return 1; times+=("$t"); done
  printf '%s\n' "${times[@]}" | sort -n | awk -v l="$label" -v n="$runs" '{ v[NR] = $1 } END {
    printf "start to the first frame that takes a press, %s (whole process): median %.3f s, min %.3f s, max %.3f s over %d runs (goal <= 0.5 s)\n",
           l, v[int((n + 1) / 2)], v[1], v[n], n }'
}

report headless "$program" --headless

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 50; ++i)); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1
report "in a window (Xvfb, software GL)" "$program"

out=$("$program" --assets assets --data-dir "$scratch/level" --autoplay --levels 1 --stats --log-level warning 2>/dev/null)
sed -n 's/^peak resident memory: \(.*\)$/peak resident memory over one level in a window (software GL, every frame drawn): \1 (goal <= 150 MiB)/p' <<<"$out"
