#!/usr/bin/python3
"""The tests' visit and screen geometry (visit.py) hold to the program: the 4:3 fit is
the hosts' own (through tests/host/view_probe), the points lie on what they are named
after in the program's layout, and on the demo kiosk (VGAKIOSK_DEMO_DIR) the visit's
clicks do what its steps say, in the headless host.

usage: visit_test.py VGAKIOSK VIEW_PROBE"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ppm import read_ppm  # noqa: E402
import visit  # noqa: E402

failures = []


def check(what, condition, detail=""):
    print(("ok " if condition else "FAILED ") + what + ("" if condition else ": %s" % detail))
    if not condition:
        failures.append(what)


def check_fit(probe):
    # Every area up to 400 x 300, and the displays and windows the tests see.
    sizes = [(w, h) for w in range(0, 401) for h in range(0, 301)]
    sizes += [(1024, 768), (1280, 800), (1280, 1024), (1366, 768), (1920, 1080), (1920, 1200),
              (3840, 2160), (1024, 900), (800, 600), (2560, 1440), (1001, 751), (4096, 3)]
    output = subprocess.run([probe], input="".join("%d %d\n" % size for size in sizes),
                            capture_output=True, text=True, check=True).stdout.split("\n")
    wrong = [(size, line) for size, line in zip(sizes, output)
             if line != "%d %d %d %d" % visit.fit_4_3(*size)]
    check("the 4:3 fit is the hosts' for %d display sizes" % len(sizes),
          len(output) == len(sizes) + 1 and not wrong, wrong[:5])


def inside(point, area):
    x_above, x_below, y_above, y_below = visit.AREAS[area]
    return x_above < point[0] < x_below and y_above < point[1] < y_below


def on_map(point):
    left, top, right, bottom = visit.MAP
    return left <= point[0] <= right and top <= point[1] <= bottom


def check_points():
    check("the layout's three buttons read",
          sorted(visit.AREAS) == ["NEXT_IMAGE_AREA", "PREVIOUS_IMAGE_AREA", "SHOW_IMAGE_AREA"],
          visit.AREAS)
    check("the map read as 230 x 230 pixels",
          (visit.MAP[2] - visit.MAP[0] + 1, visit.MAP[3] - visit.MAP[1] + 1) == (230, 230),
          visit.MAP)
    for name, point, area in (("Show Image", visit.SHOW_IMAGE, "SHOW_IMAGE_AREA"),
                              ("Next Image", visit.NEXT_IMAGE, "NEXT_IMAGE_AREA")):
        check("%s at %s: on its button alone" % (name, point),
              inside(point, area) and not on_map(point) and
              not any(inside(point, other) for other in visit.AREAS if other != area))
    check("away at %s: on no button and off the map" % (visit.AWAY,),
          not on_map(visit.AWAY) and not any(inside(visit.AWAY, a) for a in visit.AREAS))
    check("Lighthouse Point on the map", on_map(visit.LIGHTHOUSE))


def check_visit(vgakiosk, kiosk, out):
    """The visit to the lighthouse's second picture, and its Show Image: each click
    is made in the mode the step says, Show Image shows a picture, Next Image steps
    to the place's other one."""
    steps = visit.visit(visit.LIGHTHOUSE, visit.NEXT)
    steps.append(visit.Step("second-picture", visit.SHOW_IMAGE, visit.BROWSER, 2, 5))
    script = "".join(step.script() + "snapshot %s/%s.ppm\n" % (out, step.name)
                     for step in steps)
    with open(os.path.join(out, "visit.script"), "w") as f:
        f.write(script)
    subprocess.run([vgakiosk, "--headless", "--input", os.path.join(out, "visit.script"),
                    "island.vga", "catalogue.txt", "1"], cwd=kiosk, check=True,
                   stdout=subprocess.DEVNULL)
    shown = {step.name: read_ppm(os.path.join(out, step.name + ".ppm")) for step in steps}
    for before, step in zip(steps, steps[1:]):
        if step.click is not None:
            size = (shown[before.name].width, shown[before.name].height)
            check("%s: clicked in the %dx%d mode" % (step.name, *step.mode), size == step.mode,
                  size)
    for name in ("picture", "second-picture"):
        size = (shown[name].width, shown[name].height)
        check("%s: Show Image shows a picture" % name, size == visit.PICTURE, size)
    check("Next Image steps to the place's other picture",
          shown["picture"] != shown["second-picture"])


def main():
    vgakiosk, probe = (os.path.abspath(a) for a in sys.argv[1:3])
    check_fit(probe)
    check_points()
    with tempfile.TemporaryDirectory() as out:
        check_visit(vgakiosk, os.path.join(os.environ["VGAKIOSK_DEMO_DIR"], "kiosk"), out)
    if failures:
        sys.exit("visit geometry FAILED: %s" % ", ".join(failures))
    print("visit geometry passed")


if __name__ == "__main__":
    main()
