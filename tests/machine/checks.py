"""What a run found: each check passed or failed, and the figures it measured; and
the checks of a booted kiosk that the PC's run and the arm64 board's both make."""

import json

from kiosks import VISIT

# A killed kiosk is back on screen within 10 s on a machine that boots as fast as
# this one does under TCG with nothing else running, in about half a minute; a guest
# slowed down by a busy host is given as many times longer as its boot took.
KILLED_BACK_S = 10
USUAL_BOOT_S = 30


class Checks:
    def __init__(self, figures_path=None):
        self.figures_path = figures_path
        self.failures = []
        self.figures = {}

    def result(self, test):
        """Writes the figures when asked to and says how the test went: its exit
        status."""
        if self.figures_path:
            with open(self.figures_path, "w") as f:
                json.dump(self.figures, f, indent=1)
        if self.failures:
            print("%s FAILED: %s" % (test, ", ".join(self.failures)))
            return 1
        print("%s passed" % test)
        return 0

    def check(self, what, condition, detail=""):
        if condition:
            print("ok " + what)
        else:
            print("FAILED " + what + (": " + detail if detail else ""))
            self.failures.append(what)
        return condition

    def check_visit(self, machine, expected):
        if not self.check("power-on: the splash on screen", "splash" in machine.shown):
            return False
        for step in VISIT[1:]:
            if step.click is not None:
                machine.click(*self.show_point(machine, step.click, step.mode))
            shown = (machine.shown_at.get(step.name) or
                     self.wait_for_screen(machine, expected[step.name], step.timeout, step.name))
            if not self.check("visit: %s as headless" % step.name, shown is not None):
                return False
        return True

    def note_boot_times(self, machine):
        splash_at = machine.shown_at.get("splash")
        if splash_at is None:
            return
        ratio = splash_at / machine.multi_user_at
        self.figures.update(splash_s=round(splash_at, 1),
                            multi_user_s=round(machine.multi_user_at, 1),
                            splash_ratio=round(ratio, 3))
        print("note: splash after %.1f s, multi-user.target after %.1f s: ratio %.2f" %
              (splash_at, machine.multi_user_at, ratio))

    def check_boot(self, machine):
        failed, _ = machine.shell("systemctl --failed --no-legend --plain | grep -v vgakiosk",
                                  check=False)
        self.check("boot: no unit failed but the kiosk's", failed.strip() == "", failed)
        mounts, _ = machine.shell("findmnt -no TARGET,OPTIONS / ; findmnt -no TARGET,OPTIONS /data")
        self.check("boot: the root read-only, the data journalled",
                   " ro," in mounts and "data=journal" in mounts, mounts)
        enabled, _ = machine.shell("systemctl is-enabled vgakiosk getty@tty1", check=False)
        self.check("boot: the kiosk enabled, no login prompt on its console",
                   enabled.split() == ["enabled", "masked"], enabled)
        journal, _ = machine.shell("journalctl -b -u vgakiosk -o cat --no-pager | head -n 20")
        active, _ = machine.shell("systemctl is-active vgakiosk", check=False)
        self.check("boot: the kiosk runs", active.strip() == "active", journal)
        # The kiosk reads its input devices and may not write to them: written
        # events would type into another console, or be the kernel's SysRq keys.
        held, _ = machine.shell(
            "p=$(systemctl show -P MainPID vgakiosk); for f in /proc/$p/fd/*; do "
            "case $(readlink $f) in /dev/input/*) "
            "echo $(readlink $f) $(awk '/^flags/ {print $2}' /proc/$p/fdinfo/${f##*/});; "
            "esac; done", check=False)
        devices = [line.split() for line in held.splitlines() if line.startswith("/dev/input/")]
        self.check("boot: the kiosk holds its input devices only to read",
                   devices and all(int(flags, 8) & 3 == 0 for _, flags in devices), held)
