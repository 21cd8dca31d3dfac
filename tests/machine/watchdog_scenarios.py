"""The kiosk machine left alone: a kiosk that hangs is killed by the watchdog and
comes back, and the operator's look from elsewhere (vgakiosk-tool screenshot and
status) tells what the monitor shows and how the kiosk is doing."""

import base64
import json
import os
import re
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screens  # noqa: E402
from checks import KILLED_BACK_S, USUAL_BOOT_S  # noqa: E402
from ppm import Picture  # noqa: E402

# The unit's WatchdogSec: a stopped kiosk is killed this long after its last sign of
# life, then restarted as a killed one is.
WATCHDOG_S = 10


def read_png(data):
    """An 8-bit RGB PNG without interlace, as vgakiosk-tool writes it, as a Picture."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 2, 0), "not 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride = zlib.decompress(idat), width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - 3] if x >= 3 else 0
            up, corner = previous[x], previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + nearest) & 255
        rows.append(bytes(line))
        previous = line
    return Picture(width, height, b"".join(rows))


class WatchdogScenarios:
    def scenario_watchdog(self, machine):
        """In the kiosk machine given (else one of its own): the kiosk READY with its
        splash, its screenshot the headless host's screen and QEMU's, its status, and a
        kiosk stopped with SIGSTOP killed by the watchdog and back on screen."""
        if machine is None:
            machine = self.boot(self.disk("watchdog"))
            machine.login(120)
        try:
            # The power cuts may have left either of their two kiosks.
            current = self.deployed(machine)
            expected = self.expected[current[1] if current else "first"]
            unit, _ = machine.shell("systemctl show -p Type -p WatchdogUSec vgakiosk")
            self.check("watchdog: the unit is Type=notify with a %d s watchdog" % WATCHDOG_S,
                       "Type=notify" in unit and "WatchdogUSec=%ds" % WATCHDOG_S in unit, unit)
            machine.shell("systemctl restart vgakiosk")
            # With Type=notify the restart returns once the kiosk said READY=1: its
            # splash is on the monitor by then.
            shown = self.screen(machine, "ready")
            self.check("watchdog: READY once the splash is on the monitor",
                       screens.shows(shown, expected["splash"]))
            if self.wait_for_screen(machine, expected["browser"], 60, "watchdog-browser") is None:
                self.check("watchdog: the browser after the splash", False)
                return machine
            self.check_screenshot(machine, expected)
            self.check_status(machine)
            self.check_stopped_kiosk(machine, expected)
        except BaseException:
            machine.power_off()
            raise
        return machine

    def screenshot(self, machine):
        """vgakiosk-tool screenshot on the guest, and QEMU's screendump right after."""
        output, _ = machine.shell("vgakiosk-tool screenshot /tmp/shot.png >/dev/null && "
                                  "echo @@png && base64 -w 0 /tmp/shot.png && echo && echo png@@")
        text = output.split("@@png", 1)[1].split("png@@", 1)[0]
        return read_png(base64.b64decode("".join(text.split()))), self.screen(machine, "shot")

    def check_screenshot(self, machine, expected):
        """The screenshot is one of the headless host's screens, pixel for pixel, and
        the one the monitor shows. The screen may change between the two looks (the
        attract show begins on its own): then it is looked at again."""
        for _ in range(3):
            shot, display = self.screenshot(machine)
            names = [name for name, picture in expected.items() if picture == shot]
            if names and screens.shows(display, shot):
                break
        self.check("screenshot: a screen of the headless host's, as the monitor shows it",
                   names and screens.shows(display, shot),
                   "%dx%d, like %s" % (shot.width, shot.height, names))
        if names:
            print("note: the screenshot is the headless host's %s" % names[0])

    def check_status(self, machine):
        output, status = machine.shell("vgakiosk-tool status --json", check=False)
        try:
            said = json.loads(output[output.index("{"):])
        except ValueError:
            self.check("status: --json is JSON", False, output)
            return
        current, _ = machine.shell("readlink -f /srv/vgakiosk/current")
        self.check("status: names the kiosk, the service active, the monitor",
                   status == 0 and said["kiosk"]["directory"] == current.strip() and
                   said["service"]["state"] == "active" and said["monitor"] and
                   said["monitor"]["from"] == "kiosk", output)

    def check_stopped_kiosk(self, machine, expected):
        """SIGSTOP: the watchdog kills the kiosk and systemd restarts it, its splash
        back within the watchdog's time and a killed kiosk's return."""
        machine.shell("kill -STOP $(systemctl show -P MainPID vgakiosk)")
        stopped = time.monotonic()
        limit = WATCHDOG_S + self.killed_back_s(machine)
        back = self.wait_for_screen(machine, expected["splash"], limit + 10, "after-stop")
        took = time.monotonic() - stopped
        self.figures.update(stopped_back_s=round(took, 1))
        print("note: a stopped kiosk's splash was back after %.1f s" % took)
        self.check("SIGSTOP: the splash back within %.0f s" % limit,
                   back is not None and took <= limit, "%.1f s" % took)
        journal, _ = machine.shell("journalctl -b -u vgakiosk -o cat --no-pager | tail -n 20")
        self.check("SIGSTOP: the journal says the watchdog fired",
                   re.search(r"[Ww]atchdog timeout", journal) is not None, journal)
        output, _ = machine.shell("vgakiosk-tool status --json", check=False)
        kills = re.search(r'"watchdog_kills": (\d+)', output)
        self.check("SIGSTOP: status counts the watchdog's kill",
                   kills is not None and int(kills.group(1)) >= 1, output)

    def killed_back_s(self, machine):
        """How long a killed kiosk may take to be back: scaled by how long the boot
        took, as the power-on scenario scales it."""
        return KILLED_BACK_S * max(1, (machine.multi_user_at or USUAL_BOOT_S) / USUAL_BOOT_S)
