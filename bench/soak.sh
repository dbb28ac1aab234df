#!/usr/bin/env bash
# A soak of the real game: the autoplayer plays 200 levels in a row headless in the Release build,
# with the resident memory reported every 20 levels (goal: flat, less than 5% growth from the
# 20th level to the last) and no error in the log; then 20 levels under the sanitizer build.
# Run as `bench/run soak` (or bench/soak.sh [LEVELS] [SANITIZED_LEVELS]).
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-200}
sanitized_levels=${2:-20}
status=0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Plays COUNT levels with PROGRAM (a lost level counts as played: the player retries it, and the
# losses are told at the end); prints the memory every EVERY levels; fails on a level given up, an
# error in the log, a run that ends badly, or (with GROWTH=check) memory that grows
# 5% or more from the first report to the last. The sanitizers' own memory (a quarantine of freed
# blocks) grows by design, so their run only reports it.
soak() {
  local program=$1 count=$2 label=$3 every=$4 growth=$5
  local data="$scratch/$label-data" log="$scratch/$label.log" out="$scratch/$label.out"
  local first="" last="" played=0 lost=0
  # A generous budget: the soak is about memory and errors, not about how fast a level is won.
  coproc SOAK { exec "$program" --headless --autoplay --levels "$count" --level-budget 600 --data-dir "$data" --log-level warning 2>"$log"; }
  local pid=$SOAK_PID
  while IFS= read -r line <&"${SOAK[0]}"; do
    echo "$line" >>"$out"
    case "$line" in
      "autoplay: level "*" won after "* | "autoplay: level "*" lost after "*)
        played=$((played + 1))
        case "$line" in *" lost after "*) lost=$((lost + 1)) ;; esac
        if (( played % every == 0 )); then
          rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
          [ -z "$first" ] && first=$rss
          last=$rss
          awk -v l="$label" -v n="$played" -v r="$rss" 'BEGIN { printf "%s: %4d levels, resident %6.1f MB\n", l, n, r / 1024 }'
        fi ;;
    esac
  done
  local code=0
  wait "$pid" || code=$?
  if (( code != 0 )); then echo "$label: exit code $code" >&2; cat "$log" >&2; status=1; fi
  if (( played != count )); then echo "$label: $played of $count levels played" >&2; status=1; fi
  echo "$label: $played levels played, $lost of them lost and tried again"
  if grep -Eq '\[(error|critical)\]|ERROR: (Address|Leak)Sanitizer|runtime error' "$log"; then
    echo "$label: errors in the log:" >&2
    grep -E '\[(error|critical)\]|Sanitizer|runtime error' "$log" | head -20 >&2
    status=1
  fi
  if [ -n "$first" ] && [ -n "$last" ]; then
    awk -v l="$label" -v e="$every" -v n="$played" -v a="$first" -v b="$last" -v g="$growth" \
      'BEGIN { printf "%s: resident memory growth from level %d to %d: %.1f%%%s\n", l, e, n, (b - a) * 100 / a, g == "check" ? " (goal < 5%)" : "" }'
    if [ "$growth" = check ] && ! awk -v a="$first" -v b="$last" 'BEGIN { exit !((b - a) * 100 / a < 5) }'; then status=1; fi
  fi
}

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j4 --target gluesort >/dev/null
soak build/bench/app/gluesort "$levels" release 20 check

if (( sanitized_levels > 0 )); then
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLUESORT_SANITIZE=ON >/dev/null
  cmake --build build/test -j4 --target gluesort >/dev/null
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    soak build/test/app/gluesort "$sanitized_levels" sanitized 5 report
fi
if (( status == 0 )); then echo "soak: passed"; else echo "soak: FAILED" >&2; fi
exit $status
