#!/usr/bin/env python3
"""Writes WinLevel1.input, a player's finger that wins Level_1 on a 540 x 960 screen and plays the
win show to its end, and LoseLevel4.input, one that loses Level_4. The bead is steered in world units and the script holds the screen pixels
that move it so (the bead moves 0.0085 units along x and 0.0102 along z per pixel)."""
import sys

W, H = 540, 960
SPEED_X, SPEED_Z = 0.0085, 0.0085 * 1.2
FRAME = 1.0 / 60.0
STEP = 0.08                           # world units the bead moves per frame while sweeping
LEFT_BUTTON, RIGHT_BUTTON = (178, 125), (362, 125)
START = (270, 480)                    # the start panel takes a press anywhere
CONTINUE_BUTTON = (270, 55)           # the success panel's continue, below the turned board
RETRY_BUTTON = (270, 385)             # the fail panel's continue

lines = []
t = 0.5
bead = [0.0, 0.0]                     # the bead's x and z; it starts at the board's middle


def emit(action, x, y, comment=None):
    lines.append(f"{t:.4f} {action} {x:.1f} {y:.1f}" + (f"  # {comment}" if comment else ""))


def tap(point, comment):
    global t
    emit("down", *point, comment)
    t += 3 * FRAME
    emit("up", *point)
    t += 3 * FRAME


def trip(waypoints, comment):
    """One press: the bead follows the waypoints (world x, z), then the finger lifts."""
    global t
    path = [tuple(bead)]
    for wx, wz in waypoints:
        x0, z0 = path[-1]
        n = max(1, int(max(abs(wx - x0), abs(wz - z0)) / STEP + 0.999))
        for i in range(1, n + 1):
            path.append((x0 + (wx - x0) * i / n, z0 + (wz - z0) * i / n))
    # The finger lands where the whole trip stays on the screen, in its middle band.
    px = [(x - bead[0]) / SPEED_X for x, _ in path]
    pz = [(z - bead[1]) / SPEED_Z for _, z in path]
    ox = W / 2 - (min(px) + max(px)) / 2
    oy = H / 2 - (min(pz) + max(pz)) / 2
    emit("down", ox + px[0], oy + pz[0], comment)
    for x, y in zip(px[1:], pz[1:]):
        t += FRAME
        emit("move", ox + x, oy + y)
    t += 2 * FRAME
    emit("up", ox + px[-1], oy + pz[-1])
    bead[:] = path[-1]
    t += 6 * FRAME


def sweep(side, row):
    """A serpentine over one row of spawn points of a region (side -1 left, +1 right)."""
    pts = []
    xs = [side * (0.3 + 0.35 * i) for i in range(6)]
    for i, x in enumerate(xs):
        a, b = (row - 0.7, row + 0.7) if i % 2 == 0 else (row + 0.7, row - 0.7)
        pts += [(x, a), (x, b)]
    return pts


def win():
    tap(START, "tap to play")
    global t
    t += 0.3
    for row in (-1.8, 0.0):
        # Left balls start on the right region; carry them over and let go on the left one.
        trip(sweep(+1, row) + [(-1.15, row)], f"collect Left on the right region, row {row}")
        tap(RIGHT_BUTTON, "collect Right")
        trip(sweep(-1, row) + [(1.15, row)], f"collect Right on the left region, row {row}")
        tap(LEFT_BUTTON, "collect Left")
    # The win test finds both kinds sorted within a second; the show's opening takes 3 s more.
    # Then the finger is held until the glue is full (about 4.8 s), and lifted.
    t += 5.0
    emit("down", W / 2, H / 2, "pour the glue")
    t += 5.5
    emit("up", W / 2, H / 2)
    # The board flies to the camera and turns; the success panel opens a second after.
    t += 8.0
    tap(CONTINUE_BUTTON, "next level")


def lose():
    """Level_4 is open at its front: carry the Left balls past the front edge and let them fall."""
    tap(START, "tap to play")
    global t
    t += 0.3
    for rows in ((-2.25, -1.47), (-0.69, 0.09), (0.87, 1.65)):
        trip(sweep(+1, rows[0]) + sweep(+1, rows[1]) + [(1.2, -3.6)],
             f"collect Left, rows {rows[0]} and {rows[1]}, and let go beyond the front edge")
    t += 1.0
    tap(RETRY_BUTTON, "retry")


def write(name, header, plan):
    global t, lines
    lines, t = [], 0.5
    bead[:] = [0.0, 0.0]
    plan()
    with open(name, "w") as f:
        f.write(f"# {header} (made by make_win_input.py).\n")
        f.write("\n".join(lines) + "\n")
    print(f"{name} ends at {t:.1f} s", file=sys.stderr)


folder = sys.argv[1] if len(sys.argv) > 1 else "."
write(f"{folder}/WinLevel1.input", "A finger that wins Level_1 on a 540 x 960 screen and plays the show to the next level", win)
write(f"{folder}/LoseLevel4.input", "A finger that drops Level_4's Left balls off its open front on a 540 x 960 screen and retries", lose)
