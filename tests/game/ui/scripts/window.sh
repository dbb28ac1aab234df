#!/bin/sh
# The panels in a real window on a virtual display, pressed with the mouse through xdotool:
# the settings and both switches on the start panel, play, the right kind button, a drag of the
# bead, the left kind button. Prints what the settings store holds and leaves a screenshot.
# Usage: xvfb-run -s "-screen 0 1200x1100x24" tests/game/ui/scripts/window.sh BUILD_DIR OUT.png
set -eu
build=$1; shot=$2
data=$(mktemp -d)
w=540; h=960
"$build/app/gluesort" --width $w --height $h --seconds 30 --data-dir "$data" --screenshot "$shot" \
    --log-level warning &
game=$!
win=$(xdotool search --sync --name '^GlueSort$' | head -1)
sleep 6   # the content and the first level load
# Window positions of the design canvas (750 x 1334 fitted to 540 wide: 0.72 pixels a unit), from the top left.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.6; }
click 62 81      # settings
click 62 219     # sound on -> off
click 62 312     # vibration on -> off
click 270 480    # play
click 364 838    # right kind button
xdotool mousemove --window "$win" 270 430 mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove --window "$win" $((270 - 8 * i)) $((430 - 6 * i)); sleep 0.05; done
xdotool mouseup 1; sleep 0.6
click 176 838    # left kind button
wait $game
echo "settings store:"; sqlite3 "$data/settings.db" "select key, value from settings order by key"
rm -rf "$data"
