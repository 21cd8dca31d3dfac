"""The kiosks that the boot tests put on the machines: the demo kiosk at two
adapters, the headless host's screens of a visit of each, and which one a machine
runs."""

import os
import subprocess

import screens
from qemu_machine import Timeout, wait_until
from visit import LIGHTHOUSE, NEXT, visit

COMMAND = ["island.vga", "catalogue.txt", "1"]
# The second kiosk that deploys switch to: the same files at plain VGA, whose
# screens differ from the first's everywhere.
OTHER_COMMAND = ["island.vga", "catalogue.txt", "0"]

# The visit on the machine, to the second picture of a place with two.
VISIT = visit(LIGHTHOUSE, NEXT)

# The visit's first screens, which come without a click.
UNTOUCHED = ("splash", "browser", "attract")


class DemoKiosks:
    """For Run: the demo kiosk, made by the build's tool, and the screens of the visit
    of each of its two kiosks ("first", "other"), as expected[kiosk][step]."""

    def make_kiosks(self):
        self.kiosk = os.path.join(self.work, "demo", "kiosk")
        subprocess.run([os.path.join(self.build, "vgakiosk-tool"), "demo",
                        os.path.join(self.work, "demo")], check=True, stdout=subprocess.DEVNULL)
        self.expected = {}
        for adapter, command in (("first", COMMAND), ("other", OTHER_COMMAND)):
            out = os.path.join(self.work, "expected-" + adapter)
            os.makedirs(out, exist_ok=True)
            self.expected[adapter] = screens.headless_snapshots(
                os.path.join(self.build, "vgakiosk"), self.kiosk, command,
                [(step.name, step.script()) for step in VISIT], out)

    def deployed(self, machine):
        """The kiosk current names, checked as the service reads it: its directory
        and its adapter."""
        output, _ = machine.shell(
            "cd /srv/vgakiosk/current && . ./kiosk.env && "
            "vgakiosk-tool check --dir . $KIOSK_MAP $KIOSK_CATALOGUE $KIOSK_ADAPTER >/dev/null && "
            "echo \"kiosk $(readlink /srv/vgakiosk/current) $KIOSK_ADAPTER\"", check=False)
        words = output.split("kiosk ")[-1].split() if "kiosk " in output else []
        return (words[0], "first" if words[1] == COMMAND[2] else "other") if len(words) == 2 else None

    def wait_for_any_screen(self, machine, names, timeout):
        """The kiosks whose screen (of names, a name or a tuple) the display shows,
        waiting up to timeout; empty when it shows none. Both kiosks' browsers are
        the same screen."""
        names = (names,) if isinstance(names, str) else names
        found = []

        def shown():
            display = self.screen(machine, names[0])
            found[:] = [kiosk for kiosk, expected in self.expected.items()
                        if any(screens.shows(display, expected[name]) for name in names)]
            return found
        try:
            wait_until("a kiosk's %s" % " or ".join(names), timeout, shown, 0.1)
        except Timeout:
            pass
        return set(found)
