#!/bin/sh
# Pictures of the panels on several screen shapes, from scripted input on the headless host.
# Usage: pictures.sh BUILD_DIR OUT_DIR [WIDTHxHEIGHT ...]
set -u
status=0
build=$1; out=$2; shift 2
[ $# -gt 0 ] || set -- 750x1334 1080x2340 2048x1536 540x960 1080x1920 1920x1080 768x1024
here=$(dirname "$0")
game=$build/app/gluesort
mkdir -p "$out"
shot() {  # NAME SECONDS SCENARIO
    data=$(mktemp -d)
    if [ "$3" = start ]; then input=""; else
        python3 "$here/panels.py" "$w" "$h" "$3" > "$data/input"; input="--input $data/input"; fi
    # shellcheck disable=SC2086
    "$game" --headless --seconds "$2" --width "$w" --height "$h" $input --data-dir "$data" \
        --screenshot "$out/$1_${w}x$h.png" --log-level warning || { echo "failed: $1 ${w}x$h" >&2; status=1; }
    rm -rf "$data"
}
for size in "$@"; do
    w=${size%x*}; h=${size#*x}
    shot start 2 start
    shot settings 5 settings
    shot level 6.5 play
    shot slider 33 win
    shot success 45 win
    shot next 52 win
done
exit $status
