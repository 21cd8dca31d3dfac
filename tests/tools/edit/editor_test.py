#!/usr/bin/python3
"""The editor in a real browser: vgakiosk-tool edit on a copy of the demo's source,
driven in headless Chromium as an author uses it. A place drawn, named, given a photo
and a text and saved is on the map of the kiosk that build makes of the folder, and a
click on it there lists its text; an outline moved by the arrow keys changes one line
of kiosk.toml, and undo takes it back; a shared bound is found and mended by its
button; a text too long is marked; a click in the page's kiosk selects a place; a
kiosk.toml changed on disk is not overwritten.

usage: editor_test.py BUILD_DIR WEB_ASSETS_DIR WORK_DIR [--screenshots DIR]"""

import difflib
import glob
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
from browser import Browser  # noqa: E402
from kiosk_page import KioskPage, read_ppm  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from visit import AWAY  # noqa: E402 (a click there during the attract show: the browser)

SCALE = float(os.environ.get("VGAKIOSK_TIMEOUT_SCALE", "1"))
HIGHLIGHT = bytes((255, 255, 85))
OUTLINE = bytes((255, 0, 0))
INFO_TEXT = bytes((190, 190, 85))


def wait_until(what, condition, timeout=30):
    deadline = time.monotonic() + timeout * SCALE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("after %.0f s: %s" % (timeout * SCALE, what))
        time.sleep(0.05)


class Editor:
    """The editor's page in the browser."""

    def __init__(self, driver):
        self.driver = driver

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def stats(self):
        return self.js("return window.vgakioskEditor")

    def content(self):
        return self.js("return JSON.parse(JSON.stringify(window.vgakioskEditor.content()))")

    def settled(self, checks_before):
        """Waits for a check that began after the last change to have come back."""
        wait_until("the findings of the change", lambda: self.stats()["checks"] > checks_before)
        wait_until("no check pending", lambda: self.js("return window.vgakioskEditor.idle()"))

    def show_map(self):
        self.js("document.getElementById('map').scrollIntoView({block: 'center'})")

    def map_point(self, x, y):
        """The page's point over pixel (x, y) of the map image (in view)."""
        left, top, width, height, pixels = self.js(
            "const c = document.getElementById('map'); const r = c.getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height, c.width];")
        scale = width / pixels * self.js("return window.vgakioskEditor.scale()")
        return left + (x + 0.5) * scale, top + (y + 0.5) * scale

    def drag(self, a, b):
        self.show_map()
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*[round(v) for v in self.map_point(*a)])
        actions.pointer_action.pointer_down()
        for k in range(1, 6):
            actions.pointer_action.move_to_location(
                *[round(v) for v in self.map_point(a[0] + (b[0] - a[0]) * k / 5,
                                                   a[1] + (b[1] - a[1]) * k / 5)])
        actions.pointer_action.pointer_up()
        actions.perform()

    def click_map(self, x, y):
        self.show_map()
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*[round(v) for v in self.map_point(x, y)])
        actions.pointer_action.pointer_down()
        actions.pointer_action.pointer_up()
        actions.perform()

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def save(self):
        saves = self.stats()["saves"]
        self.driver.find_element(By.ID, "save").click()
        wait_until("the save", lambda: self.stats()["saves"] > saves)

    def screen(self, place, picture=0, after_build=0):
        """Waits for the kiosk's screen shown for that choice, of the last build, made
        after after_build; returns the build and the screen's rows (strings of pixels)."""
        def shown():
            stats = self.stats()
            s = stats["screen"]
            return (self.js("return window.vgakioskEditor.idle()") and s and s["place"] == place
                    and s["picture"] == picture and s["builds"] == stats["builds"] > after_build)
        wait_until("the kiosk's screen of the change", shown)
        builds = self.stats()["screen"]["builds"]
        pixels = self.js(
            "const img = document.getElementById('screen');"
            "const c = document.createElement('canvas'); c.width = 640; c.height = 480;"
            "const g = c.getContext('2d'); g.drawImage(img, 0, 0);"
            "const d = g.getImageData(0, 0, 640, 480).data; const rows = [];"
            "for (let y = 0; y < 480; y++) rows.push(d.slice(y * 2560, (y + 1) * 2560).join(','));"
            "return rows;")
        return builds, pixels

    def card(self, index):
        return self.driver.find_element(By.CSS_SELECTOR, 'li.place[data-index="%d"]' % index)


def free_outline(places, width, height, size=(16, 12)):
    """An outline on the map that overlaps no place and shares no bound with one."""
    taken = [p["outline"] for p in places]
    for y in range(10, height - size[1] - 10, 3):
        for x in range(10, width - size[0] - 10, 3):
            r = [x, y, x + size[0], y + size[1]]
            apart = all(r[2] + 3 < t[0] or t[2] + 3 < r[0] or r[3] + 3 < t[1] or t[3] + 3 < r[1]
                        for t in taken)
            if apart and all(r[k] != t[k] for t in taken for k in range(4)):
                return r
    raise AssertionError("no room on the demo's map for a new place")


def click_in_frame(driver, kiosk, frame_at, point):
    """A left click on screen pixel point of the kiosk in the frame at frame_at; the
    pointer's place is the page's, not the frame's."""
    x, y = kiosk.page_point(*point)
    actions = ActionBuilder(driver)
    actions.pointer_action.move_to_location(round(frame_at[0] + x) - 5, round(frame_at[1] + y))
    actions.pointer_action.pause(0.2)
    actions.pointer_action.move_to_location(round(frame_at[0] + x), round(frame_at[1] + y))
    actions.pointer_action.pause(0.2)
    actions.pointer_action.pointer_down()
    actions.pointer_action.pause(0.1)
    actions.pointer_action.pointer_up()
    actions.perform()


def catalogue_rectangles(kiosk):
    with open(os.path.join(kiosk, "catalogue.txt")) as f:
        lines = f.read().split("\n")
    return [tuple(int(v) for v in line.split(",")) for line in lines[1::2] if "," in line]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def changed_lines(a, b):
    return [line for line in difflib.unified_diff(a.splitlines(), b.splitlines(), lineterm="", n=0)
            if line[:1] in "+-" and not line.startswith(("+++", "---"))]


def shoot(driver, element, directory, name):
    if directory:
        # Below the page's header, which stays at the top.
        driver.execute_script("window.scrollTo(0, arguments[0].getBoundingClientRect().top + "
                              "window.scrollY - document.querySelector('header').offsetHeight - 8)",
                              element)
        time.sleep(0.3)
        element.screenshot(os.path.join(directory, name))


def main():
    build, web, work = sys.argv[1:4]
    shots = sys.argv[sys.argv.index("--screenshots") + 1] if "--screenshots" in sys.argv else None
    tool = os.path.join(build, "vgakiosk-tool")
    kiosk_program = os.path.abspath(os.path.join(build, "vgakiosk"))
    os.makedirs(work, exist_ok=True)
    subprocess.run([tool, "demo", os.path.join(work, "demo")], check=True, stdout=subprocess.DEVNULL)
    source = os.path.join(work, "source")
    shutil.copytree(os.path.join(work, "demo", "source"), source)
    upload = os.path.join(work, "Seal Rock.png")
    shutil.copy(os.path.join(source, "photos", "seals.png"), upload)
    environment = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
    environment.pop("DISPLAY", None)
    service = subprocess.Popen([tool, "edit", "--no-open", "--assets", web, source],
                               stdout=subprocess.PIPE, text=True, env=environment)
    browser = None
    try:
        url = None
        while url is None:
            line = service.stdout.readline()
            assert line, "vgakiosk-tool edit ended before it printed its address"
            if "?token=" in line:
                url = line.strip()
        browser = Browser(1500, 1100)
        driver = browser.driver
        page = Editor(driver)
        started = time.monotonic()
        driver.get(url)
        wait_until("the editor ready", lambda: driver.execute_script(
            "return window.vgakioskEditor && window.vgakioskEditor.ready"), 60)
        print("editor ready after %.2f s" % (time.monotonic() - started))
        saved_demo = read(os.path.join(source, "kiosk.toml"))

        # A new place: drawn, named, given a photo and a text, saved.
        content = page.content()
        width, height = page.js("return [window.vgakioskEditor.map().width, window.vgakioskEditor.map().height]")
        rect = free_outline(content["places"], width, height)
        checks = page.stats()["checks"]
        page.drag((rect[0], rect[1]), (rect[2], rect[3]))
        new = len(content["places"])
        assert page.content()["places"][new]["outline"] == rect, page.content()["places"][new]
        name = page.card(new).find_element(By.CSS_SELECTOR, "input.name")
        name.send_keys(Keys.CONTROL, "a")
        name.send_keys("Seal Rock")
        page.card(new).find_element(By.CSS_SELECTOR, "input.add-photo").send_keys(upload)
        text = wait_until("the photo's picture", lambda: driver.find_elements(
            By.CSS_SELECTOR, 'li.place[data-index="%d"] textarea.text' % new))[0]
        text.send_keys("Seal Rock\n\nGrey seals haul out here at low tide.")
        page.settled(checks)
        wait_until("the panel drawn", lambda: page.card(new).find_element(
            By.CSS_SELECTOR, "img.panel").get_attribute("src").startswith("data:image/png"))
        shoot(driver, driver.find_element(By.ID, "map-frame"), shots, "editor-map.png")
        shoot(driver, page.card(new), shots, "editor-text.png")
        page.save()
        assert os.path.exists(os.path.join(source, "photos", "seal-rock.png"))
        manifest = read(os.path.join(source, "kiosk.toml"))
        assert manifest.startswith(saved_demo), "the places before the new one were changed"
        assert 'name = "Seal Rock"' in manifest[len(saved_demo):], manifest[len(saved_demo):]

        # Build and the kiosk: the outline on the map, and a click on it lists the text.
        out = os.path.join(work, "kiosk")
        subprocess.run([tool, "build", source, out], check=True, stdout=subprocess.DEVNULL)
        top, left, bottom, right = catalogue_rectangles(out)[-1]
        script = os.path.join(work, "visit.script")
        with open(script, "w") as f:
            f.write("wait 13\nclick %d %d\nwait 2\nsnapshot before.ppm\n" % AWAY)
            f.write("click %d %d\nwait 1\nsnapshot after.ppm\n" % ((left + right) // 2, (top + bottom) // 2))
        subprocess.run([kiosk_program, "--headless", "--input", script, "island.vga",
                        "catalogue.txt", "1"], cwd=out, check=True, stdout=subprocess.DEVNULL)
        before = read_ppm(os.path.join(out, "before.ppm"))
        after = read_ppm(os.path.join(out, "after.ppm"))
        assert before.pixel(left, top) == OUTLINE, before.pixel(left, top)
        assert after.pixel(left, top) == HIGHLIGHT, after.pixel(left, top)
        # "Seal Rock" in the first row of the panel (row 18, from column 2).
        row = [after.pixel(x, y) for y in range(17 * 16, 18 * 16) for x in range(8, 8 + 9 * 8)]
        assert row.count(INFO_TEXT) > 50, "the panel does not list the new place's text"

        # The arrow keys move the selected outline a pixel; saved, one line changed.
        before_arrows = read(os.path.join(source, "kiosk.toml"))
        first = page.content()["places"][0]["outline"]
        page.click_map(first[0] + 1, first[1] + 1)
        shown_build, shown = page.screen(0)
        page.keys(Keys.ARROW_RIGHT)
        assert page.content()["places"][0]["outline"] == [first[0] + 1, first[1], first[2] + 1, first[3]]
        # The kiosk's screen shows the outline moved: its map's rows (30 to 259) change.
        _, moved = page.screen(0, 0, shown_build)
        assert moved[30:260] != shown[30:260], "the kiosk's screen did not change with the outline"
        page.save()
        diff = changed_lines(before_arrows, read(os.path.join(source, "kiosk.toml")))
        assert len(diff) == 2 and diff[0].startswith("-outline") and diff[1].startswith("+outline"), diff
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        assert page.content()["places"][0]["outline"] == first
        page.save()
        assert read(os.path.join(source, "kiosk.toml")) == before_arrows

        # The kiosk's screen follows the text of the picture being edited: typed, the
        # kiosk's screen with the new place chosen shows the new line in its panel
        # (rows 272 to 447) and the same map.
        text = page.card(new).find_element(By.CSS_SELECTOR, "textarea.text")
        text.click()
        shown_build, shown = page.screen(new)
        text.send_keys("\nPups are born in the autumn.")
        _, typed = page.screen(new, 0, shown_build)
        assert typed[272:448] != shown[272:448], "the panel of the kiosk's screen did not change"
        assert typed[30:260] == shown[30:260]
        shoot(driver, driver.find_element(By.ID, "screen-box"), shots, "editor-screen.png")
        driver.execute_script("document.activeElement.blur()")

        # Esc ends a drag where it began; Delete removes the selected place, which stays
        # listed until saved, and undo brings it back.
        page.show_map()
        x, y = page.map_point(first[0] + 1, first[1] + 1)
        canvas = driver.find_element(By.ID, "map")
        left, top, width, height = page.js(
            "const r = document.getElementById('map').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        ActionChains(driver).move_to_element_with_offset(
            canvas, round(x - left - width / 2), round(y - top - height / 2)).click_and_hold() \
            .move_by_offset(40, 30).send_keys(Keys.ESCAPE).release().perform()
        assert page.content()["places"][0]["outline"] == first
        count = len(page.content()["places"])
        names = [p["name"] for p in page.content()["places"]]
        page.keys(Keys.DELETE)
        assert len(page.content()["places"]) == count - 1
        assert names[0] in driver.find_element(By.ID, "removed").text
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        assert len(page.content()["places"]) == count and page.content()["places"][0]["outline"] == first

        # Reordered by its button, and back by undo.
        names = [p["name"] for p in page.content()["places"]]
        down = page.card(0).find_element(By.CSS_SELECTOR, "button.move-down")
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", down)
        down.click()
        assert [p["name"] for p in page.content()["places"]][:2] == [names[1], names[0]]
        driver.execute_script("document.activeElement.blur()")
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        assert [p["name"] for p in page.content()["places"]] == names

        # A shared bound, typed as a coordinate: found, and mended by its button.
        other = page.content()["places"][1]["outline"]
        page.click_map(other[0] + 1, other[1] + 1)
        checks = page.stats()["checks"]
        x1 = driver.find_element(By.ID, "x1")
        x1.send_keys(Keys.CONTROL, "a")
        x1.send_keys(str(first[0]), Keys.ENTER)
        page.settled(checks)
        mend = wait_until("the shared bound's finding", lambda: driver.find_elements(
            By.CSS_SELECTOR, "#findings li.shared-bound button.mend"))
        shoot(driver, driver.find_element(By.ID, "findings"), shots, "editor-finding.png")
        checks = page.stats()["checks"]
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", mend[0])
        mend[0].click()
        page.settled(checks)
        assert not driver.find_elements(By.CSS_SELECTOR, "#findings li.shared-bound")
        assert page.content()["places"][1]["outline"][0] != first[0]

        # A text too long for the panel is marked while it is typed.
        text = page.card(new).find_element(By.CSS_SELECTOR, "textarea.text")
        text.send_keys("".join("\nline %d" % n for n in range(12)))
        wait_until("the lines cut off marked", lambda: page.card(new).find_elements(
            By.CSS_SELECTOR, ".marked .cut"))
        assert "panel shows 11" in page.card(new).find_element(By.CSS_SELECTOR, ".problems").text
        # The kiosk in the page starts afresh with each build: the last one first.
        time.sleep(0.5)
        wait_until("the last build", lambda: page.js("return window.vgakioskEditor.idle()"))

        # Try it: the kiosk in the page, and a click there selects a place.
        frame = driver.find_element(By.ID, "try")
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", frame)
        frame_at = driver.execute_script(
            "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top];", frame)
        driver.switch_to.frame(frame)
        kiosk = KioskPage(driver)
        # The kiosk of the page's content, as the editor built it into its cache.
        built = glob.glob(os.path.join(work, "cache", "vgakiosk", "edit", "*", "kiosk"))
        rectangles = catalogue_rectangles(built[0])
        # The splash, the browser's set-up hold, then the attract show, which a click ends.
        for height, what in ((400, "splash"), (480, "browser"), (400, "attract show")):
            wait_until("the kiosk's %s in the page" % what,
                       lambda: kiosk.canvas().height == height, 60)
        click_in_frame(driver, kiosk, frame_at, AWAY)
        first_rect = rectangles[0]
        wait_until("the kiosk's browser in the page", lambda: kiosk.canvas().height == 480
                   and kiosk.canvas().pixel(first_rect[1], first_rect[0]) in (OUTLINE, HIGHLIGHT), 30)
        # A place that shares no bound with any other, and not the current one: a click
        # selects it whichever place the attract show left current.
        shown = kiosk.canvas()
        distinct = set(rectangles)
        target = next(r for r in rectangles if shown.pixel(r[1], r[0]) == OUTLINE
                      and all(a != b for other in distinct - {r} for a, b in zip(r, other)))
        t_top, t_left, t_bottom, t_right = target
        click_in_frame(driver, kiosk, frame_at, ((t_left + t_right) // 2, (t_top + t_bottom) // 2))
        wait_until("the place selected in the page's kiosk",
                   lambda: kiosk.canvas().pixel(t_left, t_top) == HIGHLIGHT, 10)
        driver.switch_to.default_content()
        # The editor selects the place clicked in its kiosk.
        clicked = next(k for k, p in enumerate(page.content()["places"])
                       if [p["outline"][0] + 1, p["outline"][1] + 30, p["outline"][2] + 1,
                           p["outline"][3] + 30] == [t_left, t_top, t_right, t_bottom])
        assert page.js("return window.vgakioskEditor.selected()") == clicked
        shoot(driver, driver.find_element(By.ID, "try-frame"), shots, "editor-try.png")

        # kiosk.toml changed on disk while the page is open: the save is refused.
        path = os.path.join(source, "kiosk.toml")
        theirs = read(path) + "# changed in another editor\n"
        with open(path, "w", encoding="utf-8") as f:
            f.write(theirs)
        name = page.card(0).find_element(By.CSS_SELECTOR, "input.name")
        name.send_keys(" (harbour)")
        driver.find_element(By.ID, "save").click()
        wait_until("the refusal", lambda: driver.find_element(By.ID, "conflict").is_displayed())
        assert "changed on disk" in driver.find_element(By.ID, "conflict-text").text
        assert read(path) == theirs
        assert page.stats()["dirty"], "the page's change is kept"
        print("editor test passed")
    finally:
        if browser:
            browser.close()
        service.terminate()
        service.wait(timeout=30)


if __name__ == "__main__":
    main()
