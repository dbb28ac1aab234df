#!/usr/bin/env python3
"""Scripted pointer input for the panels at any screen size, for gluesort --headless --input.

Usage: panels.py WIDTH HEIGHT start|settings|play|win > FILE
  settings  on the start panel taps the settings button and both switches (sound off, vibration off)
  play      taps play, the right then the left kind button, unfolds the settings, drags the bead
  win       sorts level 1 (each kind swept up and dropped on its region), holds for the glue,
            then presses continue on the success panel

Interface positions are given in units of the 750 x 1334 design canvas from an anchor and mapped
to pixels the way the canvas fits the screen (width on narrow screens, height on wide ones).
"""
import math
import sys
W, H = int(sys.argv[1]), int(sys.argv[2]); scen = sys.argv[3]
scale = W / 750 if W / H < 750 / 1334 else H / 1334
CW, CH = W / scale, H / scale
def px(ax, ay, x, y):  # anchor (0..1) + design offset -> screen pixels, origin bottom left
    return ((ax * CW + x) * scale, (ay * CH + y) * scale)
out = []; t = 2.5
def ev(kind, p):
    out.append(f"{t:.3f} {kind} {p[0]:.0f} {p[1]:.0f}")
def tap(p, hold=0.05, after=0.5):
    global t
    ev("down", p); t += hold; ev("up", p); t += after
mid = (W / 2, H / 2)
bead = [0.0, 0.0]   # bead offset from its start, in pixels of finger travel (y up)
def drag(points, step=6.0, hold=0.3):
    global t
    f = [W / 2, H * 0.45]
    ev("down", f); t += 0.02
    for (x, y) in points:
        while True:
            dx, dy = x - bead[0], y - bead[1]; d = (dx*dx + dy*dy) ** 0.5
            if d < 1: break
            s = min(step, d); mx, my = dx/d*s, dy/d*s
            bead[0] += mx; bead[1] += my; f[0] += mx; f[1] += my
            ev("move", f); t += 1/60
    t += hold; ev("up", f); t += 0.8
def serp(x0, x1, y0, y1, cols):
    pts = []
    for i in range(cols):
        x = x0 + (x1 - x0) * i / (cols - 1)
        pts += [(x, y0), (x, y1)] if i % 2 == 0 else [(x, y1), (x, y0)]
    return pts
# The bead moves a fixed distance per pixel of finger travel, so the drags are the same in pixels
# on every screen; the taps land on the panels' buttons wherever the screen puts them.
k = 1.0
left, right = px(0.5, 0, -130, 170), px(0.5, 0, 130, 170)
setting = px(0, 1, 86, -112); sound = px(0, 1, 86, -304); shock = px(0, 1, 86, -434)
if scen in ("play", "win"):
    tap(mid)                       # start
if scen == "settings":
    tap(setting); tap(sound); tap(shock)
if scen == "play":
    tap(right); tap(left); tap(setting)
    drag([(-100*k, -60*k), (-140*k, 80*k)])
if scen == "win":
    drag([(x*k, y*k) for x, y in serp(35, 255, 130, -360, 6) + [(-145, -100)]])
    tap(right)
    drag([(x*k, y*k) for x, y in serp(-235, -35, 130, -360, 6) + [(145, -100)]])
    t += 4.0; ev("down", mid); t += 6.0; ev("up", mid); t += 9.0
    # Continue stands where the board's bottom anchor is seen: 3.8 toward the board's near edge from
    # the show target, which stands 7.5 before the camera turned 90 degrees to face it; the camera's
    # field of view widens on screens narrower than the design (CameraAdaptation).
    tilt = math.radians(90)
    below, ahead = 3.8 * math.sin(tilt), 7.5 - 3.8 * math.cos(tilt)
    fov = max(60.0, (750 / 1334) / (W / H) * 60.0)
    tap((W / 2, H / 2 * (1 - (below / ahead) / math.tan(math.radians(fov / 2)))))
print("\n".join(out))
