#!/usr/bin/python3
"""The kiosk in a real browser: a demo kiosk published with vgakiosk-tool web, served
on 127.0.0.1 from a sub-path, run in headless Chromium. At each step the canvas must
show exactly the pixels that the headless host's snapshot shows at the same state.

usage: web_test.py BUILD_DIR WEB_ASSETS_DIR WORK_DIR [--screenshots DIR]

Given --screenshots, the page with a place chosen is written as DIR/web-page.png."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import Browser, StaticServer  # noqa: E402
from kiosk_page import KioskPage, read_ppm  # noqa: E402
from visit import BROWSER, Step, visit  # noqa: E402


def run(command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)


def places(kiosk):
    """The centres of two places: the first whose bounds all differ from entry 0's,
    which is current when the browser starts, then the next whose bounds all differ
    from that one's (a click on a place that shares a bound with the current one is
    ignored)."""
    with open(os.path.join(kiosk, "catalogue.txt")) as f:
        lines = f.read().split("\n")
    rectangles = [tuple(int(v) for v in line.split(",")) for line in lines[1::2] if "," in line]
    chosen = [rectangles[0]]
    for rectangle in rectangles:
        if len(chosen) < 3 and all(a != b for a, b in zip(rectangle, chosen[-1])):
            chosen.append(rectangle)
    assert len(chosen) == 3, "the demo kiosk has too few places apart from each other"
    return [((left + right) // 2, (top + bottom) // 2) for top, left, bottom, right in chosen[1:]]


def web_visit(place, tapped_place):
    """The visit of the browser tests: at its end a finger, the left button down where
    it lands, chooses another place. Each step names the snapshot the canvas must match
    and how long the browser may take to get there; the script's waits put the
    headless host into the same state."""
    return visit(place, Step("tapped-place", tapped_place, BROWSER, 1, 5, touch=True))


def expectations(build, kiosk, adapter, steps, out):
    os.makedirs(out, exist_ok=True)
    script = "".join(step.script() + "snapshot %s\n" % os.path.join(out, step.name + ".ppm")
                     for step in steps) + "key esc\nwait 1\n"
    path = os.path.join(out, "visit.script")
    with open(path, "w") as f:
        f.write(script)
    run([os.path.join(build, "vgakiosk"), "--headless", "--input", path, "--exit-snapshot",
         os.path.join(out, "ended.ppm"), "island.vga", "catalogue.txt", str(adapter)], cwd=kiosk)


def check_adapter(browser, server, path, adapter, steps, expected_dir, work, restart_by_click,
                  shots=None):
    page = KioskPage(browser.driver)
    del server.requested[:]
    browser.driver.get(server.url + path)
    for step in steps:
        if step.click is not None:
            (page.tap if step.touch else page.click)(*step.click)
        expected = read_ppm(os.path.join(expected_dir, step.name + ".ppm"))
        page.wait_for(expected, step.timeout, "adapter %d, %s" % (adapter, step.name),
                      os.path.join(work, "shown-%d-%s.ppm" % (adapter, step.name)))
        print("ok adapter %d: %s" % (adapter, step.name))
        if shots and step.name == "place":
            browser.driver.save_screenshot(os.path.join(shots, "web-page.png"))

    page.press_escape()
    page.wait_for(read_ppm(os.path.join(expected_dir, "ended.ppm")), 5,
                  "adapter %d, Esc" % adapter, os.path.join(work, "shown-%d-ended.ppm" % adapter))
    stats = page.stats()
    assert stats["ended"] is not None and stats["runs"] == 1, stats
    print("ok adapter %d: Esc shows the text screen with the message" % adapter)

    # The kiosk starts again, the splash once more in a second run: on a click, or
    # by itself a minute after it ended.
    if restart_by_click:
        time.sleep(0.3)
        page.click(320, 200)
        timeout, how = 3, "a click starts the kiosk again"
    else:
        ended_ago = (page.driver.execute_script("return performance.now()") -
                     stats["ended"]["at"]) / 1000
        assert page.stats()["runs"] == 1, "started again after %.1f s" % ended_ago
        timeout, how = 62 - ended_ago, "the kiosk starts again by itself after a minute"
    page.wait_for(read_ppm(os.path.join(expected_dir, "splash.ppm")), timeout,
                  "adapter %d, restart" % adapter,
                  os.path.join(work, "shown-%d-restart.ppm" % adapter))
    stats = page.stats()
    assert stats["runs"] == 2, stats
    if not restart_by_click:
        again = next(shown for shown in stats["shown"] if shown["run"] == 2)
        waited = (again["at"] - stats["ended"]["at"]) / 1000
        assert 59.5 < waited < 61.5, "started again after %.1f s" % waited
    print("ok adapter %d: %s" % (adapter, how))

    problems = [entry["message"] for entry in browser.driver.get_log("browser")
                if entry["level"] == "SEVERE"]
    assert not problems, "the page reported: %s" % problems
    strays = [p for p in server.requested if not p.startswith("/" + path)]
    assert not strays, "the page asked for files outside its site: %s" % strays
    print("ok adapter %d: no errors on the page, nothing read from outside the site" % adapter)


def check_opened_as_file(browser, site):
    """Opened as a file: URL, the page cannot read the kiosk's files; it says why it
    stays black and how to serve it."""
    browser.driver.get("file://" + os.path.join(site, "index.html"))
    deadline = time.monotonic() + 10
    said = ""
    while time.monotonic() < deadline and "http.server" not in said:
        said = browser.driver.execute_script(
            "const n = document.getElementById('notice'); return n ? n.innerText : '';")
        time.sleep(0.1)
    assert "opened here as a file" in said and "http.server" in said, said
    print("ok opened as a file: the page says to serve it over http")


def main():
    build, assets, work = (os.path.abspath(a) for a in sys.argv[1:4])
    shots = sys.argv[sys.argv.index("--screenshots") + 1] if "--screenshots" in sys.argv else None
    # The demo writes its source folder and the kiosk built from it.
    demo = os.path.join(work, "demo")
    kiosk = os.path.join(demo, "kiosk")
    served = os.path.join(work, "served")
    run([os.path.join(build, "vgakiosk-tool"), "demo", demo])
    steps = web_visit(*places(kiosk))
    for adapter in (0, 1):
        # Published below a sub-path, as on a museum's web site.
        run([os.path.join(build, "vgakiosk-tool"), "web", "--assets", assets, kiosk,
             "island.vga", "catalogue.txt", str(adapter),
             os.path.join(served, "kiosks", "adapter%d" % adapter)])
        expectations(build, kiosk, adapter, steps, os.path.join(work, "expected%d" % adapter))

    server = StaticServer(served)
    browser = Browser(1024, 900)
    try:
        for adapter in (0, 1):
            check_adapter(browser, server, "kiosks/adapter%d/" % adapter, adapter, steps,
                          os.path.join(work, "expected%d" % adapter), work,
                          restart_by_click=adapter == 1, shots=shots if adapter == 1 else None)
        check_opened_as_file(browser, os.path.join(served, "kiosks", "adapter1"))
    finally:
        browser.close()
        server.close()
    print("web test passed")


if __name__ == "__main__":
    main()
