"""What the kiosk machine's display shows, against what the headless host shows.

The display shows each mode at its 4:3 CRT shape, as large as it fits, centred
between black bars (visit.fit_4_3), each of the mode's pixels a block of whole
display pixels. A
block's centre lies at least a third of a pixel from its edges at any scale of 1.5
or more, so the display pixel under each block's centre is that mode pixel's
colour whichever way the host rounds its block edges: sampled there, the display
gives back the mode's screen pixel for pixel."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from ppm import read_ppm  # noqa: E402
from visit import display_point, fit_4_3  # noqa: E402


def bars_are_black(display):
    left, top, width, height = fit_4_3(display.width, display.height)
    for y in range(0, display.height, 8):
        for x in list(range(0, left, 4)) + list(range(left + width, display.width, 4)):
            if display.pixel(x, y) != b"\0\0\0":
                return False
    return all(display.pixel(x, y) == b"\0\0\0" for x in range(0, display.width, 8)
               for y in list(range(0, top)) + list(range(top + height, display.height)))


def shows(display, expected):
    """Whether the display shows expected, letterboxed, and nothing else, sampled
    under each block's centre. Every 16th row is compared first, so that another
    screen, what a poll sees most of the time, costs little of the processor time
    that the machine shares."""
    width, height = expected.width, expected.height
    columns = [int(display_point(x, 0, width, height, display.width, display.height)[0]) * 3
               for x in range(width)]
    stride = display.width * 3
    for y in sorted(range(height), key=lambda y: (y % 16, y)):
        at = int(display_point(0, y, width, height, display.width, display.height)[1]) * stride
        row = display.rgb[at:at + stride]
        shown = b"".join(row[c:c + 3] for c in columns)
        if shown != expected.rgb[y * width * 3:(y + 1) * width * 3]:
            return False
    return bars_are_black(display)


def headless_snapshots(vgakiosk, kiosk, command, steps, out):
    """Runs the kiosk headless through steps [(name, script before its snapshot)]
    and returns {name: Picture}."""
    script = "".join(before + "snapshot %s/%s.ppm\n" % (out, name) for name, before in steps)
    path = "%s/headless.script" % out
    with open(path, "w") as f:
        f.write(script)
    subprocess.run([vgakiosk, "--headless", "--input", path, *command], cwd=kiosk, check=True,
                   stdout=subprocess.DEVNULL)
    return {name: read_ppm("%s/%s.ppm" % (out, name)) for name, _ in steps}
