#!/bin/sh
# Pictures of what a new player meets: the first hint (moving and, with reduced motion, still), the
# meter's goal mark, the win show with the level panel's controls gone, the success panel over the
# bright board, the next level's start, the reduced-motion show, and the fail panel's reason.
# Usage: tests/game/level/scripts/pictures.sh BUILD_DIR OUT_DIR [WIDTHxHEIGHT ...]   (from the source folder)
set -u
status=0
build=$1; out=$2; shift 2
[ $# -gt 0 ] || set -- 540x960 750x1334 1080x2340 2048x1536
game="$build/app/gluesort --headless --assets assets --log-level warning"
here=$(dirname "$0")
mkdir -p "$out"
# A fresh data folder, with reduced motion stored when asked ("calm").
data() {
    d=$(mktemp -d)
    if [ "$1" = calm ]; then
        python3 - "$d" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1] + "/settings.db")
c.execute("CREATE TABLE settings ( key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
c.execute("INSERT INTO settings VALUES ('ComfortReducedMotion', 0, 1)")
c.commit()
PY
    fi
    echo "$d"
}
shot() {  # NAME MODE INPUT SECONDS
    d=$(data "$2")
    $game --width "$w" --height "$h" --seconds "$4" --input "$3" --data-dir "$d" --screenshot "$out/$1_${w}x$h.png" ||
        { echo "failed: $1 ${w}x$h" >&2; status=1; }
    rm -rf "$d"
}
for size in "$@"; do
    w=${size%x*}; h=${size#*x}
    tmp=$(mktemp -d)
    printf '1.5 down %s %s\n1.55 up %s %s\n' $((w / 2)) $((h / 2)) $((w / 2)) $((h / 2)) > "$tmp/tap"
    python3 "$here/../../ui/scripts/panels.py" "$w" "$h" win > "$tmp/win"
    # The autoplayer loses level 1 carelessly; its recording stops before it presses the retry.
    d=$(data plain)
    $game --width "$w" --height "$h" --autoplay careless --levels 1 --record "$tmp/lose.all" --data-dir "$d" > /dev/null
    rm -rf "$d"
    head -n -2 "$tmp/lose.all" > "$tmp/lose"
    lost=$(tail -n 1 "$tmp/lose" | cut -d' ' -f1)
    shot hint-press plain "$tmp/tap" 2.0
    shot hint-drag plain "$tmp/tap" 2.6
    shot hint-still calm "$tmp/tap" 3.5
    shot meter-goal plain "$tmp/win" 27.5
    shot pour plain "$tmp/win" 33
    shot turn plain "$tmp/win" 38
    shot success plain "$tmp/win" 43
    shot next-level plain "$tmp/win" 45.8
    shot calm-turn calm "$tmp/win" 38
    shot calm-success calm "$tmp/win" 42.5
    shot fail plain "$tmp/lose" "$(python3 -c "print($lost + 1.5)")"
    rm -rf "$tmp"
done
exit $status
