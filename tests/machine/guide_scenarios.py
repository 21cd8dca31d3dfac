"""The kiosk machine guide (docs/kiosk-machine.md) followed on a fresh Debian."""

import os
import re

GUIDE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                     "docs", "kiosk-machine.md")
# The guide's blocks of commands from a fresh Debian to a kiosk: fenced, their info
# string the language and this word.
STEPS = re.compile(r"^ *```sh kiosk-setup\n(.*?)^ *```$", re.M | re.S)


class GuideScenarios:
    """Scenarios for Run (boot_test.py): its machines, kiosks and checks."""

    def scenario_readme(self, _):
        """The kiosk machine guide's steps on a fresh Debian, typed as printed on the serial
        console, from installing the package to the kiosk on screen, also after a
        power cut."""
        disk = self.disk("readme", base=self.plain)
        machine = self.boot(disk)
        try:
            machine.login(120)
            for command in self.readme_commands():
                machine.shell(command, 300)
                print("ok guide: %s" % command)
            active, _ = machine.shell("systemctl is-active vgakiosk", check=False)
            self.check("guide: the kiosk runs", active.strip() == "active", active)
            # The power cut comes at once, within ext4's 5 s between commits: the
            # steps' own sync must have put the unit's enabling, which systemctl does
            # not sync, on the disk.
            machine.power_cut()
            machine = self.boot(disk)
            machine.login(120)
            self.check("guide: the kiosk on screen after a power cut", "first" in
                       self.wait_for_any_screen(machine, ("splash", "browser"), 60))
            active, _ = machine.shell("systemctl is-active vgakiosk", check=False)
            self.check("guide: the kiosk runs after a power cut", active.strip() == "active",
                       active)
        finally:
            machine.power_off()

    def readme_commands(self):
        """The commands of the kiosk machine guide's steps from a fresh Debian to a
        kiosk, as its marked blocks hold them."""
        with open(GUIDE) as f:
            text = f.read()
        return [line.strip() for block in STEPS.findall(text) for line in block.split("\n")
                if line.strip()]
