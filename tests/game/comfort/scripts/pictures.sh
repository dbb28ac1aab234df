#!/bin/sh
# Pictures of the comfort sheet, the level panel's meter and the reduced-motion curtain in the win
# show, from scripted input on the headless host.
# Usage: pictures.sh BUILD_DIR OUT_DIR [WIDTHxHEIGHT ...]   (run from the source folder)
set -u
status=0
build=$1; out=$2; shift 2
[ $# -gt 0 ] || set -- 750x1334 1080x2340
game=$build/app/gluesort
mkdir -p "$out"
# SCENARIO W H: the input script. The interface fits its 750 x 1334 design into the screen, so
# the design's positions are scaled by the smaller of the two ratios.
script() {
    python3 - "$@" "$0" <<'PY'
import sys
kind, w, h = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
s = min(w / 750, h / 1334)
lines = ["2.5 down %.1f %.1f" % (w / 2, h * 0.52), "2.55 up %.1f %.1f" % (w / 2, h * 0.52)]
tap = lambda t, x, y: lines.extend(["%.2f down %.1f %.1f" % (t, x, y), "%.2f up %.1f %.1f" % (t + 0.05, x, y)])
if kind in ("sheet", "large"):
    tap(4.0, w - 80 * s, 350 * s)                  # the level panel's comfort button
if kind == "large":
    tap(4.5, w / 2, h / 2 + (440 - 472) * s)        # the larger-text switch
if kind == "calm":
    # Turns reduced motion on from the start panel, then wins level 1 as the panels' script does:
    # the picture is taken while the board turns behind the curtain.
    import subprocess, os
    lines = []
    tap(2.5, w - 80 * s, 450 * s)                   # the start panel's comfort button
    tap(3.1, w / 2, h / 2 + (440 - 336) * s)        # the reduced-motion switch
    tap(3.7, w / 2, h / 2 - (440 - 110) * s)        # done
    here = os.path.dirname(os.path.abspath(sys.argv[4]))
    win = subprocess.run(["python3", os.path.join(here, "../../ui/scripts/panels.py"), str(int(w)), str(int(h)), "win"],
                         capture_output=True, text=True, check=True).stdout.split()
    for i in range(0, len(win), 4):
        lines.append("%.3f %s %s %s" % (float(win[i]) + 1.6, win[i + 1], win[i + 2], win[i + 3]))
if kind == "meter":
    # Collects the yellow balls on the right and lets them go over the left region.
    t, path = 3.0, [(0, 0), (150, 0), (150, 140), (185, 300), (185, -100), (125, -200), (125, 100), (-175, 50)]
    lines.append("3.00 down %.1f %.1f" % (w / 2, h * 0.52))
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        for i in range(1, 31):
            t += 1 / 60
            lines.append("%.4f move %.1f %.1f" % (t, w / 2 + (x0 + (x1 - x0) * i / 30) * s, h * 0.52 - (y0 + (y1 - y0) * i / 30) * s))
        t += 0.3
    lines.append("%.4f up %.1f %.1f" % (t + 0.5, w / 2 - 175 * s, h * 0.52 - 50 * s))
print("\n".join(lines))
PY
}
shot() {  # NAME SECONDS
    data=$(mktemp -d)
    script "$1" "$w" "$h" > "$data/input"
    "$game" --headless --seconds "$2" --width "$w" --height "$h" --input "$data/input" --data-dir "$data" \
        --screenshot "$out/$1_${w}x$h.png" --log-level warning || { echo "failed: $1 ${w}x$h" >&2; status=1; }
    rm -rf "$data"
}
for size in "$@"; do
    w=${size%x*}; h=${size#*x}
    shot sheet 7
    shot large 7
    shot meter 12
    shot calm 40
done
exit $status
