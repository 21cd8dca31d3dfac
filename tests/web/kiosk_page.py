"""The kiosk's page in the browser: its canvas read back pixel for pixel, the pointer
and keys as a visitor uses them, and what the page records about itself."""

import base64
import time

from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

from ppm import Picture, read_ppm  # noqa: F401 (read_ppm for the tests)

# The canvas's pixels as red, green, blue bytes, in base64, with its size.
READ_CANVAS = """
const canvas = document.getElementById('kiosk');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const rgb = new Uint8Array(canvas.width * canvas.height * 3);
for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
  rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
}
let text = '';
for (let i = 0; i < rgb.length; i += 0x8000) {
  text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
}
return [canvas.width, canvas.height, btoa(text)];
"""

CANVAS_PLACE = """
const r = document.getElementById('kiosk').getBoundingClientRect();
return [r.left, r.top, r.width, r.height];
"""


class KioskPage:
    def __init__(self, driver):
        self.driver = driver

    def canvas(self):
        width, height, text = self.driver.execute_script(READ_CANVAS)
        return Picture(width, height, base64.b64decode(text))

    def stats(self):
        return self.driver.execute_script("return window.vgakioskStats")

    def wait_for(self, expected, timeout, what, debug_path):
        """Waits until the canvas shows exactly the expected picture."""
        deadline = time.monotonic() + timeout
        while True:
            shown = self.canvas()
            if shown == expected:
                return
            if time.monotonic() > deadline:
                shown.write_ppm(debug_path)
                raise AssertionError(
                    "%s: after %.0f s the canvas (%dx%d, written to %s) differs from the "
                    "headless host's snapshot (%dx%d) in %d pixels"
                    % (what, timeout, shown.width, shown.height, debug_path, expected.width,
                       expected.height, shown.differing_pixels(expected)))
            time.sleep(0.05)

    def page_point(self, x, y):
        """The page's point (CSS pixels, whole) over screen pixel (x, y) of the shown mode."""
        left, top, width, height = self.driver.execute_script(CANVAS_PLACE)
        shown = self.driver.execute_script(
            "const c = document.getElementById('kiosk'); return [c.width, c.height];")
        assert width > shown[0] and height > shown[1], "the window is too small to hit pixels"
        # Rounded, the point stays within the pixel while a pixel is wider than a CSS pixel.
        return (round(left + (x + 0.5) * width / shown[0]), round(top + (y + 0.5) * height / shown[1]))

    def click(self, x, y, hold=0.1):
        """A left click on screen pixel (x, y), held as long as the input script holds one."""
        px, py = self.page_point(x, y)
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(px, py)
        actions.pointer_action.pointer_down(MouseButton.LEFT)
        actions.pointer_action.pause(hold)
        actions.pointer_action.pointer_up(MouseButton.LEFT)
        actions.perform()

    def tap(self, x, y, hold=0.1):
        """A finger on screen pixel (x, y) for as long as the input script holds a click."""
        px, py = self.page_point(x, y)
        point = [{"x": px, "y": py, "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": point})
        time.sleep(hold)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})

    def press_escape(self):
        actions = ActionBuilder(self.driver)
        actions.key_action.key_down(Keys.ESCAPE)
        actions.key_action.key_up(Keys.ESCAPE)
        actions.perform()
