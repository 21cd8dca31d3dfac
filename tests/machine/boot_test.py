#!/usr/bin/python3
"""The kiosk machine, booted: the image of scripts/make-image in qemu-system-x86_64
with its standard VGA (bochs-drm), a USB tablet, QMP and a serial console. Each boot
runs on a copy-on-write overlay of one base disk; each scenario checks several things
in the boots it needs. The screens must equal the headless host's snapshots of the
same moments, letterboxed as the display shows them.

Where the machine has the cores, the scenarios run side by side, each machine in
its own process (one for every four cores, so that no machine starves another of
processor time, which the real-time checks need); else one after another, and the
power cuts go on in the power-on scenario's machine instead of booting their own.

usage: boot_test.py IMAGE PLAIN_IMAGE BUILD_DIR WORK_DIR [--figures FILE] [--only NAME,...]

IMAGE is the kiosk machine's, PLAIN_IMAGE a fresh Debian with the package in /root,
for the kiosk machine guide's steps."""

import argparse
import json
import multiprocessing
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screens  # noqa: E402
from hours_scenarios import HoursScenarios  # noqa: E402
from display_scenarios import DisplayScenarios  # noqa: E402
from lockdown_scenarios import LockdownScenarios  # noqa: E402
from fleet_scenarios import FleetScenarios  # noqa: E402
from qemu_machine import Machine, Timeout, wait_until  # noqa: E402
from ssh_scenarios import SshScenarios  # noqa: E402
from watchdog_scenarios import WatchdogScenarios  # noqa: E402

COMMAND = ["island.vga", "catalogue.txt", "1"]
# The second kiosk that deploys switch to: the same files at plain VGA, whose
# screens differ from the first's everywhere.
OTHER_COMMAND = ["island.vga", "catalogue.txt", "0"]

# Points of the browser's 640 x 480 screen: a place with two pictures (the
# lighthouse), two buttons, and a point on nothing that ends a picture.
PLACE = (204, 126)
SHOW_IMAGE = (300, 70)
NEXT_IMAGE = (300, 198)
AWAY = (300, 100)

# The visit: each step's name, what the headless script does before the snapshot,
# where the visitor clicks on the machine and the mode on screen then, and how long
# the machine may take to show the step.
BROWSER, PICTURE = (640, 480), (640, 400)
VISIT = [
    ("splash", "wait 2\n", None, None, None),
    ("browser", "wait 7\n", None, None, 12),
    ("attract", "wait 5\n", None, None, 12),
    ("attract-ended", "click %d %d\nwait 2\n" % AWAY, AWAY, PICTURE, 5),
    ("place", "click %d %d\nwait 1\n" % PLACE, PLACE, BROWSER, 5),
    ("picture", "click %d %d\nwait 2\n" % SHOW_IMAGE, SHOW_IMAGE, BROWSER, 5),
    ("back", "click %d %d\nwait 1\n" % AWAY, AWAY, PICTURE, 5),
    ("next", "click %d %d\nwait 1\n" % NEXT_IMAGE, NEXT_IMAGE, BROWSER, 5),
]

# The visit's first screens, which come without a click.
UNTOUCHED = ("splash", "browser", "attract")

# Boot progress on the serial console, where systemd reports each unit.
MULTI_USER = r"Reached target .*Multi-User System"

# A killed kiosk is back on screen within 10 s on a machine that boots as fast as
# this one does under TCG with nothing else running, in about half a minute; a guest
# slowed down by a busy host is given as many times longer as its boot took.
KILLED_BACK_S = 10
USUAL_BOOT_S = 30

# When the power goes during a deploy, as shares of the time from the command typed
# to its commit point (the symlink renamed over current, synced), which the deploy
# reports at once ("... is now ..."): halfway there and about then, where either
# kiosk may be left, and (None) as soon as it has said so, where the new one must be.
DEPLOY_CUTS = [0.5, 1.0, None]
COMMITTED = r" is now kiosk-"

# A boot that has not reached systemd's welcome on the serial console this long after
# power-on has stalled in the firmware, the boot loader or the kernel's first steps;
# under TCG that was seen once in some hundred boots, the screen still the firmware's
# after 15 minutes. Such a machine is powered on once more, and the run says so.
STALLED_BOOT_S = 180

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Run(HoursScenarios, DisplayScenarios, LockdownScenarios, WatchdogScenarios,
          FleetScenarios, SshScenarios):
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.build = os.path.abspath(args.build)
        self.arch = args.arch
        self.failures = []
        self.figures = {}
        self.log = open(os.path.join(self.work, "machine.log"), "ab")
        # The images are the overlays' raw backing files, never written.
        self.base = os.path.abspath(args.image)
        self.plain = os.path.abspath(args.plain_image) if args.plain_image else None
        self.accel = None
        self.kiosk = os.path.join(self.work, "demo", "kiosk")
        subprocess.run([os.path.join(self.build, "vgakiosk-tool"), "demo",
                        os.path.join(self.work, "demo")], check=True, stdout=subprocess.DEVNULL)
        self.expected = {}
        for adapter, command in (("first", COMMAND), ("other", OTHER_COMMAND)):
            out = os.path.join(self.work, "expected-" + adapter)
            os.makedirs(out, exist_ok=True)
            self.expected[adapter] = screens.headless_snapshots(
                os.path.join(self.build, "vgakiosk"), self.kiosk, command,
                [(name, before) for name, before, _, _, _ in VISIT], out)

    # -- machines ------------------------------------------------------------

    def disk(self, name, base=None):
        path = os.path.join(self.work, name + ".qcow2")
        if os.path.exists(path):
            os.unlink(path)
        subprocess.run(["qemu-img", "create", "-q", "-f", "qcow2", "-b", base or self.base, "-F",
                        "raw", path], check=True)
        return path

    def choose_accel(self):
        """KVM when /dev/kvm is there and a guest gets as far as systemd under it,
        else TCG. KVM that fails, fails at once: qemu stops the guest with an error."""
        self.accel = "tcg"
        if os.access("/dev/kvm", os.W_OK) and self.arch == "amd64":
            machine = Machine(self.work, self.disk("kvm-probe"), "kvm", self.log, self.arch)
            machine.power_on()
            try:
                machine.wait_for_progress(30)
                self.accel = "kvm"
            except Timeout:
                print("note: the guest did not boot under KVM; using TCG")
            finally:
                machine.power_cut()
        print("note: booting under %s" % self.accel.upper())

    def boot(self, disk, watch=None):
        """Powers the machine on and waits for multi-user.target; or, given screens
        to watch ({name: {kiosk: screen}}, such as each kiosk's splash), until each
        has been shown, which the caller checks before it waits for multi-user.target
        (wait_for_multi_user): on a busy machine the screens that come by themselves
        may be gone by then. The machine notes the seconds since power-on of each
        screen shown (shown_at[name]) and the kiosks whose screen it was
        (shown[name])."""
        for attempt in (1, 2):
            machine = Machine(self.work, disk, self.accel, self.log, self.arch)
            machine.power_on()
            try:
                wait_until("the kernel's start", STALLED_BOOT_S,
                           lambda: "Welcome to" in machine.serial_text, 0.5)
                break
            except Timeout:
                machine.power_cut()
                if attempt == 2:
                    raise
                print("note: the boot stalled before the kernel started (the screen still the "
                      "firmware's); powered on once more")
        machine.multi_user_at = None
        machine.shown, machine.shown_at = {}, {}
        watch = watch or {}

        def awaited():
            return [name for name in watch if name not in machine.shown]

        def booted():
            if awaited():
                display = self.screen(machine, "boot")
                for name in awaited():
                    kiosks = {kiosk for kiosk, screen in watch[name].items()
                              if screens.shows(display, screen)}
                    if kiosks:
                        machine.shown[name], machine.shown_at[name] = kiosks, machine.since_power_on()
            if watch and not awaited():
                return True
            # A login keeps the screen unwatched for seconds: while screens are
            # awaited, only late.
            if machine.multi_user_at is None and self.reached_multi_user(
                    machine, 60 if watch else 3):
                machine.multi_user_at = machine.since_power_on()
            if watch:
                # A screen that never comes is given a minute after the boot.
                return (machine.multi_user_at is not None and
                        machine.since_power_on() > machine.multi_user_at + 60)
            return machine.multi_user_at is not None
        # About half a minute under TCG; many minutes on a machine kept busy by other
        # work: the limit guards against a guest that hangs.
        try:
            wait_until("the screens of the boot" if watch else "multi-user.target", 900,
                       booted, 0.1)
            if not watch:
                self.wait_for_multi_user(machine)
        except BaseException:
            machine.power_cut()
            raise
        return machine

    def wait_for_multi_user(self, machine):
        """Waits for multi-user.target unless reached, and says when it was."""
        if machine.multi_user_at is None:
            wait_until("multi-user.target", 900, lambda: self.reached_multi_user(machine, 3), 0.1)
            machine.multi_user_at = machine.since_power_on()
        print("ok boot of %s: multi-user.target after %.1f s" %
              (machine.name, machine.multi_user_at))

    def reached_multi_user(self, machine, patience):
        """Whether multi-user.target is reached: systemd says so on the serial
        console. But the getty starting there empties the console's output queue,
        which on a slow machine may still hold that line: once the login prompt has
        stood for patience seconds without it, the root shell asks."""
        text = machine.serial_since(0)
        if re.search(MULTI_USER, text):
            return True
        if not machine.logged_in:
            if not text.endswith("login: "):
                machine.prompt_at = None
                return False
            if machine.prompt_at is None:
                machine.prompt_at = time.monotonic()
            if time.monotonic() - machine.prompt_at < patience:
                return False
            machine.login(120)
        state, _ = machine.shell("systemctl is-active multi-user.target", check=False)
        return state.strip() == "active"

    def result(self, test):
        """Writes the figures when asked to and says how the test went: its exit
        status."""
        if self.args.figures:
            with open(self.args.figures, "w") as f:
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

    def screen(self, machine, name):
        path = os.path.join(self.work, "shown-%s-%s.ppm" % (machine.name, name))
        machine.screendump(path)
        return screens.read_ppm(path)

    def wait_for_screen(self, machine, expected, timeout, name):
        """Waits until the display shows expected; the seconds since power-on then."""
        last = []

        def shown():
            last[:] = [self.screen(machine, name)]
            return screens.shows(last[0], expected)
        try:
            wait_until("the screen %s" % name, timeout, shown, 0.1)
            return machine.since_power_on()
        except Timeout:
            return None

    def show_point(self, machine, point, mode):
        display = self.screen(machine, "pointer")
        x, y = screens.display_point(*point, *mode, display.width, display.height)
        return x, y, display.width, display.height

    # -- scenarios -----------------------------------------------------------

    # Each scenario is given the machine that the scenario before it left running
    # (or None) and returns the one it leaves running, root logged in on its
    # serial console (or None).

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

    def check_visit(self, machine, expected):
        if not self.check("power-on: the splash on screen", "splash" in machine.shown):
            return False
        for name, _, point, mode, timeout in VISIT[1:]:
            if point is not None:
                machine.click(*self.show_point(machine, point, mode))
            shown = (machine.shown_at.get(name) or
                     self.wait_for_screen(machine, expected[name], timeout, name))
            if not self.check("visit: %s as headless" % name, shown is not None):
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

    def deployed(self, machine):
        """The kiosk current names, checked as the service reads it: its directory
        and its adapter."""
        output, _ = machine.shell(
            "cd /srv/vgakiosk/current && . ./kiosk.env && "
            "vgakiosk-tool check --dir . $KIOSK_MAP $KIOSK_CATALOGUE $KIOSK_ADAPTER >/dev/null && "
            "echo \"kiosk $(readlink /srv/vgakiosk/current) $KIOSK_ADAPTER\"", check=False)
        words = output.split("kiosk ")[-1].split() if "kiosk " in output else []
        return (words[0], "first" if words[1] == COMMAND[2] else "other") if len(words) == 2 else None

    def scenario_power_cuts(self, machine):
        """Power cuts at ever later moments of deploys that switch between two
        kiosks: after each the next boot shows the old kiosk or the new one, whole,
        and the service runs it. They begin in the kiosk machine given, else in a
        machine of their own."""
        fresh = machine is None
        if fresh:
            machine = self.boot(self.disk("power-cuts"))
        disk = machine.disk
        try:
            if fresh:
                machine.login(120)
            _, status = machine.shell("vgakiosk-tool deploy --help >/dev/null", check=False)
            if not self.check("power cuts: vgakiosk-tool deploy is installed", status == 0):
                return machine
            # A whole deploy, timed to its commit point: the cuts fall at shares of that.
            machine.shell("cp -a /srv/vgakiosk/current/. /tmp/next")
            start = len(machine.serial_text)
            started = time.monotonic()
            machine.type("vgakiosk-tool deploy /tmp/next %s; echo \"@@status=$?@@\"\n" %
                         " ".join(COMMAND))
            machine.wait_serial(COMMITTED, 120, start)
            commit = time.monotonic() - started
            match = machine.wait_serial(r"@@status=(\d+)@@", 120, start)
            output = machine.serial_since(start)[:match.start()]
            shown = self.deployed(machine)
            if not self.check("power cuts: a deploy on the read-only machine",
                              match.group(1) == "0" and shown is not None, output):
                return machine
            print("note: a deploy commits after %.1f s and ends after %.1f s" %
                  (commit, time.monotonic() - started))
            for cut, share in enumerate(DEPLOY_CUTS, 1):
                old = shown
                new = "other" if old[1] == "first" else "first"
                command = COMMAND if new == "first" else OTHER_COMMAND
                machine.shell("rm -rf /tmp/next && cp -a /srv/vgakiosk/current/. /tmp/next")
                start = len(machine.serial_text)
                started = time.monotonic()
                machine.type("vgakiosk-tool deploy /tmp/next %s\n" % " ".join(command))
                if share is None:
                    machine.wait_serial(COMMITTED, 120, start)
                    when = "once the deploy said it switched"
                else:
                    time.sleep(share * commit)
                    when = "%.1f s into a deploy" % (time.monotonic() - started)
                machine.power_cut()
                machine = self.boot(disk, {name: {kiosk: expected[name]
                                                  for kiosk, expected in self.expected.items()}
                                           for name in ("splash", "browser")})
                splash = machine.shown.get("splash", set())
                browser = machine.shown.get("browser", set())
                self.wait_for_multi_user(machine)
                machine.login(120)
                shown = self.deployed(machine)
                self.check("power cut %d (%s): one kiosk, whole, on screen" % (cut, when),
                           shown is not None and shown[1] in splash & browser,
                           "splash of %s, browser of %s, current %s" % (splash, browser, shown))
                if share is None:
                    self.check("power cut %d (%s): current is the new kiosk, whole" % (cut, when),
                               shown is not None and shown != old and shown[1] == new,
                               "%s, was %s" % (shown, old))
                else:
                    self.check("power cut %d (%s): current is the old kiosk or the new one, "
                               "whole" % (cut, when),
                               shown is not None and (shown == old or shown[1] == new),
                               "%s, was %s" % (shown, old))
                if shown is None:
                    return machine
                print("note: power cut %d left the %s kiosk" %
                      (cut, "old" if shown == old else "new"))
        except BaseException:
            machine.power_off()
            raise
        return machine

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
        kiosk."""
        with open(os.path.join(ROOT, "docs", "kiosk-machine.md")) as f:
            text = f.read()
        section = text.split("## From a fresh Debian to a kiosk")[1].split("\n## ")[0]
        return [line.strip() for line in section.split("\n")
                if line.startswith("       ") and line.strip()]


# The scenarios that go on in the machine that the one before them left running.
GOES_ON = {"power_cuts", "lockdown", "opening_hours", "display_unbound", "display_replaced",
           "watchdog", "content_packages", "usb_stick", "fleet_page"}


def run_scenarios(run, names):
    """The scenarios one after another, each in the machine the one before left
    running where it goes on in it and that one passed, else in its own."""
    machine = None
    for name in names:
        print("== %s" % name)
        if machine is not None and name not in GOES_ON:
            machine.power_off()
            machine = None
        failures = len(run.failures)
        started = time.monotonic()
        try:
            machine = getattr(run, "scenario_" + name)(machine)
        except Exception as error:  # the next scenario still runs
            run.check("%s ran to its end" % name, False, str(error))
            machine = None
        print("note: %s took %.0f s" % (name, time.monotonic() - started))
        if machine is not None and len(run.failures) > failures:
            machine.power_off()
            machine = None
    if machine is not None:
        machine.power_off()


# About how long each scenario takes under TCG on an idle host, in seconds, with the
# boot it needs: what the groups are balanced by (a scenario not named counts 60).
SCENARIO_SECONDS = {
    "power_on": 250, "power_cuts": 130, "lockdown": 205, "readme": 125, "display_late": 110,
    "content_packages": 170, "opening_hours": 55, "watchdog": 50, "usb_stick": 45,
    "display_unbound": 20, "display_replaced": 5, "fleet_page": 25,
}


def groups_of(names, cores):
    """The scenarios in groups that run side by side: one group for every four
    cores, as each machine has two processors and the host's side (screen dumps,
    comparisons, qemu's own threads) needs its share. With fewer groups than
    scenarios, the power cuts go on in the power-on scenario's machine, and the
    scenarios are shared out so that the groups take about as long, the longest
    first, each in the group that has the least to do so far; within a group they
    keep the order given, so that a scenario that goes on in a machine follows one
    that boots it."""
    count = max(1, cores // 4)
    if count >= len(names):
        return [[name] for name in names]
    units = []
    for name in names:
        if name == "power_cuts" and ["power_on"] in units:
            units[units.index(["power_on"])].append(name)
        else:
            units.append([name])
    groups = [[] for _ in range(min(count, len(units)))]

    def seconds(unit):
        return sum(SCENARIO_SECONDS.get(name, 60) for name in unit)

    for unit in sorted(units, key=seconds, reverse=True):
        min(groups, key=lambda group: sum(seconds(u) for u in group)).append(unit)
    return [[name for unit in sorted(group, key=units.index) for name in unit]
            for group in groups]


class Prefixed:
    """Standard output, each line begun with the group's name."""

    def __init__(self, stream, prefix):
        self.stream, self.prefix, self.line = stream, prefix, ""

    def write(self, text):
        self.line += text
        *lines, self.line = self.line.split("\n")
        for line in lines:
            self.stream.write("%s%s\n" % (self.prefix, line))
        self.stream.flush()

    def flush(self):
        self.stream.flush()


def run_group(run, names, result):
    sys.stdout = Prefixed(sys.stdout, "[%s] " % names[0])
    run.log = open(os.path.join(run.work, "machine-%s.log" % names[0]), "ab")
    try:
        run_scenarios(run, names)
    finally:
        with open(result, "w") as f:
            json.dump({"failures": run.failures, "figures": run.figures}, f)


def run_side_by_side(run, groups):
    """Each group in a process of its own, forked once the snapshots are made."""
    context = multiprocessing.get_context("fork")
    results = [os.path.join(run.work, "result-%s.json" % group[0]) for group in groups]
    processes = [context.Process(target=run_group, args=(run, group, result))
                 for group, result in zip(groups, results)]
    try:
        for process in processes:
            process.start()
        for process in processes:
            process.join()
    finally:
        for process in processes:
            if process.is_alive():
                process.terminate()
                process.join()
    for group, result in zip(groups, results):
        try:
            with open(result) as f:
                outcome = json.load(f)
        except (OSError, ValueError):
            run.check("%s ran to its end" % ",".join(group), False, "no result")
            continue
        run.failures += outcome["failures"]
        run.figures.update(outcome["figures"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("plain_image")
    parser.add_argument("build")
    parser.add_argument("work")
    parser.add_argument("--figures")
    parser.add_argument("--only", default="power_on,watchdog,lockdown,display_unbound,power_cuts,"
                        "content_packages,usb_stick,fleet_page,opening_hours,readme,display_late,"
                        "display_replaced")
    args = parser.parse_args()
    args.arch = "amd64"
    # Ended from outside (a stage's time limit), the run still powers its machines off.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("boot test: terminated"))
    os.makedirs(args.work, exist_ok=True)
    run = Run(args)
    started = time.monotonic()
    run.choose_accel()
    groups = groups_of(args.only.split(","), len(os.sched_getaffinity(0)))
    print("note: scenarios %s" % " beside ".join(",".join(group) for group in groups))
    if len(groups) == 1:
        run_scenarios(run, groups[0])
    else:
        run_side_by_side(run, groups)
    print("note: the boot tests took %.0f s under %s" % (time.monotonic() - started, run.accel))
    run.figures["accel"] = run.accel
    return run.result("boot test")


if __name__ == "__main__":
    sys.exit(main())
