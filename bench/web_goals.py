#!/usr/bin/python3
"""The web host's goals, measured in headless Chromium on this machine: the module and
script compressed with gzip, the first splash frame after the page load, how soon a
click shows on the canvas, and the CPU that a page left alone in the attract show uses.

usage: web_goals.py BUILD_DIR WEB_ASSETS_DIR WORK_DIR"""

import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from browser import Browser, StaticServer, cpu_seconds  # noqa: E402
from kiosk_page import KioskPage  # noqa: E402

FRAME_MS = 1000 / 60
IDLE_SECONDS = 30


def gzipped(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def main():
    build, assets, work = (os.path.abspath(a) for a in sys.argv[1:4])
    demo, site = os.path.join(work, "demo"), os.path.join(work, "site")
    kiosk = os.path.join(demo, "kiosk")  # the demo's source folder is built there
    subprocess.run([os.path.join(build, "vgakiosk-tool"), "demo", demo], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([os.path.join(build, "vgakiosk-tool"), "web", "--assets", assets, kiosk,
                    "island.vga", "catalogue.txt", "1", site], check=True,
                   stdout=subprocess.DEVNULL)

    wasm, script = gzipped(os.path.join(site, "vgakiosk.wasm")), gzipped(os.path.join(site, "vgakiosk.js"))
    page_script = gzipped(os.path.join(site, "kiosk.js"))
    print("gzip -9: module %.1f KB, script %.1f KB, page script %.1f KB, together %.1f KB "
          "(goal: at most 500 KB)" % (wasm / 1000, script / 1000, page_script / 1000,
                                     (wasm + script + page_script) / 1000))

    server = StaticServer(site)
    browser = Browser(1024, 900)
    page = KioskPage(browser.driver)
    try:
        splash = []
        for _ in range(5):
            browser.driver.get(server.url)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                first = page.stats()["firstShown"]
                if first:
                    break
                time.sleep(0.02)
            load_end = browser.driver.execute_script(
                "return performance.timing.loadEventEnd - performance.timing.navigationStart")
            splash.append((min(first.values()), load_end))
        print("first splash frame after navigation start: %s ms, median %.0f ms; the page's "
              "load event ended at %s ms (goal: within 1000 ms)"
              % ([round(s) for s, _ in splash], statistics.median(s for s, _ in splash),
                 [round(l) for _, l in splash]))

        # Left alone: the attract show holds each picture 5 to 6 seconds.
        time.sleep(13)
        pids, everything = browser.renderer_pids(), browser.all_pids()
        before, before_all = cpu_seconds(pids), cpu_seconds(everything)
        start = time.monotonic()
        time.sleep(IDLE_SECONDS)
        elapsed = time.monotonic() - start
        used = (cpu_seconds(pids) - before) / elapsed
        used_all = (cpu_seconds(everything) - before_all) / elapsed
        print("attract show left alone for %d s: renderer process %.2f %% of a core "
              "(goal: at most 2 %%); all of Chromium's processes %.2f %%"
              % (IDLE_SECONDS, 100 * used, 100 * used_all))

        # Clicks on the map's places while browsing: from the press to the canvas.
        page.click(300, 100)
        time.sleep(1.5)
        latencies = []
        for place in ((204, 126), (142, 92), (28, 168), (97, 208), (56, 133), (102, 130),
                      (89, 59), (123, 234)):
            pressed = len(page.stats()["presses"])
            page.click(*place)
            time.sleep(0.5)
            stats = page.stats()
            press = stats["presses"][pressed]
            after = [s["at"] for s in stats["shown"] if s["at"] > press]
            if after:
                latencies.append(after[0] - press)
        print("click on a place to its picture on the canvas: %s ms, worst %.1f ms "
              "(goal: within one frame, %.1f ms)"
              % ([round(l, 1) for l in latencies], max(latencies), FRAME_MS))
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
