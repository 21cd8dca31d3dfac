#!/usr/bin/python3
"""The editor's goals, measured in headless Chromium on this machine with the editor's
service on one core (taskset -c 0): the page's load until it is ready (the content
read, the kiosk built and its findings shown), cold (an empty cache, every picture
converted) and warm; and an edit (an outline moved by an arrow key, a text typed)
until the page shows it: the findings and the rebuilt kiosk back, the kiosk's screen
with the change ("the kiosk now", from a headless run of the rebuilt kiosk; goal
<= 1 s), the live kiosk restarted in the page (its first frame drawn), and the change
on the live kiosk's browser screen, which comes after its own splash of 5 to 6 s.

usage: editor_goals.py BUILD_DIR WEB_ASSETS_DIR WORK_DIR"""

import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "support"))
from browser import Browser  # noqa: E402
from kiosk_page import KioskPage  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

OUTLINE = bytes((255, 0, 0))
HIGHLIGHT = bytes((255, 255, 85))
ROUNDS = 5


def wait(condition, timeout=120):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out")
        time.sleep(0.01)


def start(tool, web, source, work):
    environment = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
    environment.pop("DISPLAY", None)
    service = subprocess.Popen(["taskset", "-c", "0", tool, "edit", "--no-open", "--assets", web,
                                source], stdout=subprocess.PIPE, text=True, env=environment)
    while True:
        line = service.stdout.readline()
        if "?token=" in line:
            return service, line.strip()


def load(driver, url):
    started = time.monotonic()
    driver.get(url)
    wait(lambda: driver.execute_script("return !!(window.vgakioskEditor && window.vgakioskEditor.ready)"))
    return time.monotonic() - started


def edit_to_kiosk(driver, edit, changed_pixel):
    """Seconds from the edit to: the rebuilt kiosk back, its screen shown in the page,
    the page's live kiosk restarted (its first frame), the change on its browser screen."""
    builds = driver.execute_script("return window.vgakioskEditor.builds")
    started = time.monotonic()
    edit()
    wait(lambda: driver.execute_script("return window.vgakioskEditor.builds") > builds)
    rebuilt = time.monotonic() - started
    wait(lambda: (driver.execute_script("return window.vgakioskEditor.screen") or {"builds": 0})["builds"] > builds)
    screen = time.monotonic() - started
    frame = driver.find_element(By.ID, "try")
    driver.switch_to.frame(frame)
    kiosk = KioskPage(driver)
    wait(lambda: driver.execute_script("return document.readyState") == "complete"
         and driver.execute_script("return !!(window.vgakioskStats && window.vgakioskStats.shown.length)"))
    restarted = time.monotonic() - started
    wait(lambda: kiosk.canvas().height == 480 and changed_pixel(kiosk.canvas()), 60)
    shown = time.monotonic() - started
    driver.switch_to.default_content()
    return rebuilt, screen, restarted, shown


def main():
    build, web, work = (os.path.abspath(a) for a in sys.argv[1:4])
    tool = os.path.join(build, "vgakiosk-tool")
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([tool, "demo", os.path.join(work, "demo")], check=True, stdout=subprocess.DEVNULL)
    source = os.path.join(work, "demo", "source")
    service, url = start(tool, web, source, work)
    browser = Browser(1500, 1100)
    driver = browser.driver
    try:
        print("page load to ready: cold cache %.2f s" % load(driver, url))
        warm = [load(driver, url.split("?")[0]) for _ in range(ROUNDS)]
        print("page load to ready: warm, median of %d %.2f s" % (ROUNDS, statistics.median(warm)))

        moves, texts = [], []
        for k in range(ROUNDS):
            outline = driver.execute_script("return window.vgakioskEditor.content().places[0].outline")
            driver.execute_script("document.activeElement.blur()")

            def move():
                driver.execute_script("window.vgakioskEditor.select(0)")
                ActionChains(driver).send_keys(Keys.ARROW_RIGHT).perform()

            # The moved outline's new right edge, on screen one to the right of the map's x.
            right, top = outline[2] + 1 + 1, outline[1] + 30
            moves.append(edit_to_kiosk(driver, move, lambda c: c.pixel(right, top) in (OUTLINE, HIGHLIGHT)))
            text = driver.find_elements(By.CSS_SELECTOR, 'li.place[data-index="0"] textarea.text')[0]
            texts.append(edit_to_kiosk(driver, lambda: text.send_keys("x"),
                                       lambda c: c.height == 480))
        for name, runs in (("outline moved", moves), ("text changed", texts)):
            rebuilt, screen, restarted, shown = (statistics.median(r[i] for r in runs) for i in range(4))
            print("%s, median of %d: findings and rebuilt kiosk %.2f s, the kiosk's screen with the "
                  "change %.2f s (goal <= 1 s), the live kiosk restarted %.2f s, its browser screen "
                  "with the change %.2f s" % (name, ROUNDS, rebuilt, screen, restarted, shown))
    finally:
        browser.close()
        service.terminate()
        service.wait(timeout=30)


if __name__ == "__main__":
    main()
