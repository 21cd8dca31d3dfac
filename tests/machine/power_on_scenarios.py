"""Power on to the kiosk: the splash and a visit as the headless host shows them,
the boot clean, the kiosk back after Esc and SIGKILL, a broken kiosk stopped and
tried again until mended, and a map of an odd name."""

import os
import re
import time

from checks import KILLED_BACK_S, USUAL_BOOT_S
from kiosks import COMMAND, UNTOUCHED
from qemu_machine import Timeout, wait_until

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class PowerOnScenarios:
    """Scenarios for Run (boot_test.py): its machines, kiosks and checks."""

    def scenario_power_on(self, _):
        """Power on to the kiosk: the splash and every screen of a visit are the
        headless host's, the boot is clean, Esc and SIGKILL bring the kiosk back, a
        broken kiosk stops, is tried again and comes back once mended on disk. The
        machine is left running the mended kiosk."""
        expected = self.expected["first"]
        machine = self.boot(self.disk("power-on"), {name: {"first": expected[name]}
                                                    for name in UNTOUCHED})
        try:
            visited = self.check_visit(machine, expected)
            self.wait_for_multi_user(machine)
            self.note_boot_times(machine)
            machine.login(120)
            if visited:
                self.measure_idle(machine)
            self.check_boot(machine)
            self.check_restarts(machine, expected)
            self.check_broken_kiosk(machine)
            self.check_odd_names(machine)
        except BaseException:
            machine.power_off()
            raise
        return machine

    def check_restarts(self, machine, expected):
        """Esc in the browser, then SIGKILL: each time the kiosk is back on screen."""
        machine.key("esc")
        again = self.wait_for_screen(machine, expected["splash"], 15, "after-esc")
        self.check("Esc: the kiosk ends and is back on screen", again is not None)
        output, _ = machine.shell("journalctl -b -u vgakiosk -o cat --no-pager")
        self.check("Esc: the kiosk's message in the journal",
                   "Program terminated by user..." in output, output[-500:])
        self.wait_for_screen(machine, expected["browser"], 15, "browser-again")
        machine.shell("systemctl kill -s KILL vgakiosk")
        killed = time.monotonic()
        limit = KILLED_BACK_S * max(1, machine.multi_user_at / USUAL_BOOT_S)
        back = self.wait_for_screen(machine, expected["splash"], limit + 5, "after-kill")
        self.check("SIGKILL: the splash back within %.0f s" % limit,
                   back is not None and time.monotonic() - killed <= limit,
                   "%.1f s" % (time.monotonic() - killed))

    def measure_idle(self, machine):
        """The kiosk left alone on its browser: processor time and wake-ups over 10 s,
        measured in the guest as the benchmarks measure them."""
        with open(os.path.join(ROOT, "bench", "idle_figures.sh")) as f:
            figures = "".join(line for line in f if line.strip() and not line.startswith("#"))
        output, _ = machine.shell(figures + "\nidle_figures $(systemctl show -P MainPID vgakiosk) 10")
        match = re.search(r"([\d.]+) % of one core, ([\d.]+) wake-ups/s", output)
        cpu, wakeups = float(match.group(1)), float(match.group(2))
        self.figures.update(idle_cpu_percent=round(cpu, 2), idle_wakeups_per_s=wakeups)
        print("note: idle: %.2f %% of a core, %.1f wake-ups a second" % (cpu, wakeups))

    def check_broken_kiosk(self, machine):
        """A kiosk without first.vga: the journal names the file, the unit stops at
        its start limit and is tried again a minute later, the check naming the file
        again; once first.vga is back on disk the kiosk comes back by itself, with
        no deploy or restart."""
        good, _ = machine.shell("readlink -f /srv/vgakiosk/current")
        machine.shell("cp -a /srv/vgakiosk/current/. /srv/vgakiosk/broken && "
                      "rm /srv/vgakiosk/broken/first.vga && "
                      "ln -sfn broken /srv/vgakiosk/current.new && "
                      "mv -T /srv/vgakiosk/current.new /srv/vgakiosk/current && "
                      # Not waited for: a kiosk that fails before its splash fails
                      # the start job itself.
                      "systemctl restart --no-block vgakiosk")
        try:
            # Restarted always, the unit fails only at its start limit: ten starts
            # within its 135 s, so a wait of a little longer than that.
            wait_until("the start limit", 200, lambda: machine.shell(
                "systemctl is-failed vgakiosk", check=False)[0].strip() == "failed", 2)
            stopped = True
        except Timeout:
            stopped = False
        self.check("broken kiosk: stopped at the start limit", stopped)
        journal, _ = machine.shell("journalctl -b -u vgakiosk -o cat --no-pager | tail -n 30")
        self.check("broken kiosk: the journal names first.vga and the start limit",
                   "'first.vga' in /srv/vgakiosk/broken: not found" in journal and
                   "Start request repeated too quickly" in journal, journal)
        retries = "journalctl -b -u vgakiosk-retry -o cat --no-pager"
        try:
            # The first try after a minute: the check names the missing file again.
            wait_until("the first try again", 120, lambda: "first.vga" in machine.shell(
                retries, check=False)[0], 2)
            tried = True
        except Timeout:
            tried = False
        journal, _ = machine.shell(retries)
        states, _ = machine.shell("systemctl is-failed vgakiosk; "
                                  "systemctl is-active vgakiosk-console-lock", check=False)
        self.check("broken kiosk: tried again after 60 s, the reason in the journal again, "
                   "still stopped, the console still locked",
                   tried and "trying again in 60 s" in journal and
                   states.split() == ["failed", "active"], states + journal[-1000:])
        machine.shell("cp %s/first.vga /srv/vgakiosk/broken/" % good.strip())
        back = self.wait_for_screen(machine, self.expected["first"]["splash"], 90, "mended")
        self.check("broken kiosk: back by itself once its first.vga is back on disk",
                   back is not None)

    def check_odd_names(self, machine):
        """A map whose name holds a space, a '$' and a backslash reaches the kiosk
        through systemd's EnvironmentFile= as it is; then the good kiosk again."""
        good, _ = machine.shell("readlink -f /srv/vgakiosk/current")
        odd = "the $HOME \\island.vga"
        machine.shell("rm -rf /tmp/odd && cp -a /srv/vgakiosk/current/. /tmp/odd && "
                      "mv /tmp/odd/island.vga '/tmp/odd/%s'" % odd)
        machine.shell("vgakiosk-tool deploy /tmp/odd '%s' %s" % (odd, " ".join(COMMAND[1:])), 120)
        shown = self.wait_for_screen(machine, self.expected["first"]["splash"], 30, "odd-name")
        arguments, _ = machine.shell(
            "tr '\\0' '\\n' </proc/$(systemctl show -P MainPID vgakiosk)/cmdline", check=False)
        self.check("a map named with a space, '$' and '\\': the kiosk runs with it",
                   shown is not None and odd in arguments.splitlines(), arguments)
        machine.shell("vgakiosk-tool deploy %s %s" % (good.strip(), " ".join(COMMAND)), 120)
        back = self.wait_for_screen(machine, self.expected["first"]["splash"], 30, "deployed-again")
        self.check("the good kiosk again after the odd name", back is not None)
