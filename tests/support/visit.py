"""A visitor's steps through a kiosk, as the web and boot tests take them, and where
they click: the browser's buttons and map as the program lays them out
(src/kiosk_format/screen_layout.h, read here), and where a display shows a mode
(the 4:3 fit of src/host/view.cpp, which tests/support/visit_test.py holds this one
to).

Run as a program, it gives the shell tests the display point over a mode's pixel:

    visit.py display-pixel X Y MODE_WIDTH MODE_HEIGHT DISPLAY_WIDTH DISPLAY_HEIGHT"""

import collections
import os
import re
import sys

LAYOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                      "kiosk_format", "screen_layout.h")

# The browser's mode, and a picture's (also the attract show's).
BROWSER, PICTURE = (640, 480), (640, 400)


def _layout():
    """The buttons' areas as the browsing loop tests the pointer against them (the
    pointer strictly between the bounds: x_above, x_below, y_above, y_below), and the
    map's rectangle (left, top, right, bottom, both corners included)."""
    with open(LAYOUT) as f:
        text = f.read()
    areas = {name: tuple(int(v) for v in values.split(","))
             for name, values in re.findall(r"constexpr PointerArea (\w+) = \{([^}]*)\};", text)}
    _, _, rows, columns, top, left = (int(v) for v in re.search(
        r"constexpr BrowserBitmap MAP_BITMAP = \{([^}]*)\};", text).group(1).split(","))
    return areas, (left, top, left + columns - 1, top + rows - 1)


AREAS, MAP = _layout()


def centre(area):
    """The middle of a button's area, halves rounded up."""
    x_above, x_below, y_above, y_below = AREAS[area]
    return (x_above + x_below + 1) // 2, (y_above + y_below + 1) // 2


SHOW_IMAGE = centre("SHOW_IMAGE_AREA")
NEXT_IMAGE = centre("NEXT_IMAGE_AREA")
# A point on every mode's screen, 320 x 200 too, that is on no button and no place
# of the browser: a click there ends a picture, and its release, which the browser
# may see only after it is back, does nothing there.
AWAY = (300, 100)


class Step(collections.namedtuple("Step", "name click mode wait timeout touch",
                                  defaults=(False,))):
    """One step of a visit: the screen it ends on (name), the point clicked first
    (None: no click) in the mode on screen then, the seconds waited after it, how
    long a real display may take to show it, and whether a finger taps rather than
    the mouse clicks (the headless host's script clicks either way)."""

    def script(self):
        """The headless host's input before the step's snapshot."""
        return ("click %d %d\n" % self.click if self.click else "") + "wait %d\n" % self.wait


# The demo kiosk's place with two pictures, Lighthouse Point, on the browser's map.
LIGHTHOUSE = (204, 126)

# The step that ends a visit at the place's next picture.
NEXT = Step("next", NEXT_IMAGE, BROWSER, 1, 5)


def visit(place, last):
    """From power-on: the splash, the browser, the attract show and its end, place
    chosen, its picture shown and left, then the last step."""
    return [
        Step("splash", None, None, 2, 3),
        Step("browser", None, None, 7, 12),
        Step("attract", None, None, 5, 12),
        Step("attract-ended", AWAY, PICTURE, 2, 5),
        Step("place", place, BROWSER, 1, 5),
        Step("picture", SHOW_IMAGE, BROWSER, 2, 5),
        Step("back", AWAY, PICTURE, 1, 5),
        last,
    ]


def fit_4_3(width, height):
    """The largest 4:3 rectangle centred in width x height, as the hosts place it:
    (left, top, width, height)."""
    if width * 3 > height * 4:
        view_width, view_height = height * 4 // 3, height
    else:
        view_width, view_height = width, width * 3 // 4
    return (width - view_width) // 2, (height - view_height) // 2, view_width, view_height


def display_point(x, y, mode_width, mode_height, display_width, display_height):
    """The display point at the centre of the block of mode pixel (x, y)."""
    left, top, width, height = fit_4_3(display_width, display_height)
    return (left + (x + 0.5) * width / mode_width, top + (y + 0.5) * height / mode_height)


def main(argv):
    if len(argv) != 8 or argv[1] != "display-pixel":
        sys.exit(__doc__.split("\n\n")[-1])
    x, y = display_point(*(int(v) for v in argv[2:]))
    print("%d %d" % (x, y))


if __name__ == "__main__":
    main(sys.argv)
