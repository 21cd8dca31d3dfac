"""Monitors that come and go, on the kiosk machine: the display's driver let go and
taken back while a visitor is at the browser; a machine whose display answers late,
its driver loaded a minute after the boot; a second display card of another mode
hot-added and the first one's driver let go, so that the kiosk moves to a monitor
of another size. Each time the kiosk is back on the screen within seconds, where
the visitor left it, letterboxed for the mode, and the unit never restarted."""

import os
import re
import subprocess
import time

import screens
from checks import USUAL_BOOT_S
from kiosks import COMMAND
from qemu_machine import Machine, Timeout, wait_until
from visit import AWAY, BROWSER, LIGHTHOUSE, PICTURE

# The kiosk is back on a display that came within 2 s on a machine that boots in the
# boot test's usual time; a slower guest is given as many times longer.
DISPLAY_BACK_S = 2
# The card hot-added: QEMU's secondary standard VGA (bochs-drm too), its monitor
# 4:3 where the first's is 16:10, on a PCI Express port with room for its 16 MB of
# video memory.
SECOND_CARD = {"driver": "secondary-vga", "id": "second", "bus": "spare-port", "xres": 1024,
               "yres": 768}
HOTPLUG_PORT = ["-device", "pcie-root-port,id=spare-port,chassis=1,slot=1,pref32-reserve=32M"]
# A display that answers this long after multi-user.target is late: twice the 15 s
# after which the kiosk gave up before, to be restarted every 5 s.
LATE_DISPLAY_S = 30
# The attract show's pictures, as the headless host shows them every 2 s of its first
# minutes (each is held 5 s or more): one of them is on the screen when a late display
# comes.
ATTRACT_SECONDS = 400
ATTRACT_STEP_S = 2


class DisplayScenarios:
    """Scenarios for Run (boot_test.py): its machines, screens and checks."""

    def display_back_limit(self, machine):
        return DISPLAY_BACK_S * max(1, machine.multi_user_at / USUAL_BOOT_S)

    def check_back_in_time(self, machine, what, since, shown):
        """Waits for shown(); checks that it came within the display's limit of since
        (time.monotonic()), saying what; the seconds it took, else None."""
        limit = self.display_back_limit(machine)
        try:
            wait_until(what, limit + 10, shown, 0.1)
            took = time.monotonic() - since
        except Timeout:
            took = None
        self.check("%s within %.0f s" % (what, limit), took is not None and took <= limit + 0.5,
                   "%.1f s" % (time.monotonic() - since))
        return took

    def shows_any(self, machine, screens_shown, name):
        """A test of whether the display shows one of screens_shown."""
        def shown():
            display = self.screen(machine, name)
            return any(screens.shows(display, expected) for expected in screens_shown)
        return shown

    def unit_state(self, machine):
        output, _ = machine.shell("systemctl show -P MainPID,NRestarts,ActiveState vgakiosk")
        return output.split()

    def wait_for_kiosk_screen(self, machine, screens_shown, timeout, name):
        """Seconds until the display shows one of screens_shown, else None."""
        started = time.monotonic()
        try:
            wait_until("the kiosk's screen (%s)" % name, timeout,
                       self.shows_any(machine, screens_shown, name), 0.1)
            return time.monotonic() - started
        except Timeout:
            return None

    def scenario_display_unbound(self, machine):
        """A visitor chose a place; the display's driver is let go (unbind) and taken
        back (bind): the same place on the screen within seconds, the same kiosk
        process, no restart. Goes on in the machine given, else boots its own."""
        if machine is None:
            machine = self.boot(self.disk("display-unbound"))
        try:
            machine.login(120)
            # The kiosk deployed: the power cuts may have left the other one.
            deployed = self.deployed(machine)
            expected = self.expected[deployed[1] if deployed else "first"]
            # A visitor's place: from a fresh start, the attract show's first picture
            # clicked away and the lighthouse chosen. The browser then stays as it is
            # for its idle limit of 300 s.
            machine.shell("systemctl restart vgakiosk")
            shown = self.wait_for_screen(machine, expected["attract"], 40, "unbind-attract")
            steps = [("attract-ended", AWAY, PICTURE), ("place", LIGHTHOUSE, BROWSER)]
            for name, point, mode in steps:
                if shown is None:
                    break
                machine.click(*self.show_point(machine, point, mode))
                shown = self.wait_for_screen(machine, expected[name], 10, "unbind-" + name)
            if not self.check("display unbound: a visitor's place on screen", shown is not None):
                return machine
            before = self.unit_state(machine)
            device, _ = machine.shell("basename $(readlink -f /sys/class/drm/card0/device)")
            device = device.strip()
            driver = "/sys/bus/pci/drivers/bochs-drm"
            machine.shell("echo %s > %s/unbind" % (device, driver))
            wait_until("the driver let go", 30, lambda: machine.shell(
                "test -e /dev/dri/card0", check=False)[1] != 0, 0.5)
            time.sleep(2)
            self.check("display unbound: the kiosk is off the screen",
                       not screens.shows(self.screen(machine, "unbound"), expected["place"]))
            during = self.unit_state(machine)
            self.check("display unbound: the kiosk runs on without it", during == before,
                       "%s, was %s" % (during, before))
            machine.shell("echo %s > %s/bind" % (device, driver))
            back = self.check_back_in_time(
                machine, "display bound again: the visitor's place back", time.monotonic(),
                self.shows_any(machine, [expected["place"]], "rebound"))
            if back is not None:
                print("note: the display bound again shows the kiosk after %.1f s" % back)
                self.figures["display_rebound_s"] = round(back, 1)
            after = self.unit_state(machine)
            self.check("display bound again: the same kiosk process, never restarted",
                       after == before, "%s, was %s" % (after, before))
            journal, _ = machine.shell("journalctl -b -u vgakiosk -o cat --no-pager | tail -n 5")
            self.check("display unbound: the journal says it went and came back",
                       "the display has gone away" in journal and "shown on /dev/dri/card" in
                       journal, journal)
        except BaseException:
            machine.power_off()
            raise
        return machine

    def direct_boot_args(self, disk, append):
        """qemu's arguments that boot the image's kernel and initramfs (copied for the
        disk's machine) straight from its EFI partition, with its boot entry's
        options and append after them."""
        layout = subprocess.run(["sfdisk", "-J", self.base], check=True, capture_output=True,
                                text=True).stdout
        start = int(re.search(r'"start":\s*(\d+)', layout).group(1))
        esp = "%s@@%d" % (self.base, start * 512)
        env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
        entry = subprocess.run(["mtype", "-i", esp, "::loader/entries/vgakiosk.conf"],
                               check=True, capture_output=True, text=True, env=env).stdout
        options = re.search(r"^options (.*)$", entry, re.M).group(1)
        files = []
        for name in ("vmlinuz", "initrd.img"):
            path = os.path.join(self.work, "%s-%s" % (disk, name))
            subprocess.run(["mcopy", "-o", "-i", esp, "::" + name, path], check=True, env=env)
            files.append(path)
        return ["-kernel", files[0], "-initrd", files[1], "-append", options + " " + append]

    def scenario_display_late(self, _):
        """A machine whose display answers late: booted with its display's driver held
        back, half a minute later loaded. Meanwhile the kiosk waits without ending, one
        line in the journal, next to no wake-ups; then it is on the screen within
        seconds, never restarted."""
        return self.late_display("display-late")

    def late_display(self, disk):
        args = self.direct_boot_args(disk, "modprobe.blacklist=bochs,simpledrm") + HOTPLUG_PORT
        machine = Machine(self.work, self.disk(disk), self.accel, self.log, self.arch, args)
        machine.power_on()
        machine.hotplug_port = True
        try:
            self.wait_for_multi_user(machine)
            machine.login(120)
            devices, status = machine.shell("ls /dev/dri", check=False)
            if not self.check("late display: no display device at the start", status != 0,
                              devices):
                machine.power_off()
                return None
            time.sleep(max(0, machine.multi_user_at + LATE_DISPLAY_S - machine.since_power_on()))
            self.measure_waiting(machine)
            before = self.unit_state(machine)
            self.check("late display: the kiosk waits, never restarted",
                       len(before) == 3 and before[1:] == ["0", "active"], str(before))
            journal, _ = machine.shell("journalctl -b -u vgakiosk -o cat --no-pager")
            self.check("late display: one line in the journal says it waits",
                       journal.count("vgakiosk: no display yet") == 1 and
                       journal.count("vgakiosk:") == 1, journal[-800:])
            attract = self.attract = self.attract_screens(disk)
            machine.shell("modprobe bochs")
            shown = self.check_back_in_time(machine, "late display: the kiosk on screen",
                                            time.monotonic(),
                                            self.shows_any(machine, attract, "late"))
            if shown is not None:
                print("note: a late display shows the kiosk after %.1f s" % shown)
                self.figures["display_late_s"] = round(shown, 1)
            after = self.unit_state(machine)
            self.check("late display: the same kiosk process, the unit never failed",
                       after == before, "%s, was %s" % (after, before))
        except BaseException:
            machine.power_off()
            raise
        return machine

    def scenario_display_replaced(self, machine):
        """In the late display's machine (booted for it where no other left it): a
        second card of another mode hot-added, where the kiosk stays on the first,
        then the first card's driver let go: the kiosk moves to the second card's
        monitor within seconds, letterboxed for its 4:3 mode, never restarted."""
        if machine is None or not getattr(machine, "hotplug_port", False):
            if machine is not None:
                machine.power_off()
            machine = self.late_display("display-replaced")
            if machine is None:
                return None
        path = os.path.join(self.work, "shown-%s-second.ppm" % machine.name)

        def on_second():
            machine.qmp("screendump", filename=path, device=SECOND_CARD["id"])
            display = screens.read_ppm(path)
            return ((display.width, display.height) == (1024, 768) and
                    any(screens.shows(display, expected) for expected in self.attract))
        try:
            before = self.unit_state(machine)
            machine.qmp("device_add", **SECOND_CARD)
            wait_until("the second card's display device", 60, lambda: machine.shell(
                "test -e /dev/dri/card1", check=False)[1] == 0, 0.5)
            time.sleep(1)
            self.check("display replaced: the kiosk stays on the first card's monitor",
                       self.wait_for_kiosk_screen(machine, self.attract, 10, "first-card")
                       is not None and not on_second())
            first, _ = machine.shell("basename $(readlink -f /sys/class/drm/card0/device)")
            machine.shell("echo %s > /sys/bus/pci/drivers/bochs-drm/unbind" % first.strip())
            moved = self.check_back_in_time(
                machine, "display replaced: the kiosk on the 1024x768 monitor", time.monotonic(),
                on_second)
            if moved is not None:
                print("note: the kiosk moved to the second card after %.1f s" % moved)
            after = self.unit_state(machine)
            self.check("display replaced: the same kiosk process, never restarted",
                       after == before, "%s, was %s" % (after, before))
            journal, _ = machine.shell("journalctl -b -u vgakiosk -o cat --no-pager | tail -n 3")
            self.check("display replaced: the journal names the new mode",
                       "1024x768" in journal, journal)
        except BaseException:
            machine.power_off()
            raise
        return machine

    def attract_screens(self, disk):
        """Every screen of the attract show's first minutes, as the headless host
        shows them (made for the disk's machine: machines run side by side)."""
        out = os.path.join(self.work, "expected-attract-" + disk)
        os.makedirs(out, exist_ok=True)
        steps = [("s%03d" % second, "wait %d\n" % ATTRACT_STEP_S)
                 for second in range(0, ATTRACT_SECONDS, ATTRACT_STEP_S)]
        shown = screens.headless_snapshots(os.path.join(self.build, "vgakiosk"), self.kiosk,
                                           COMMAND, steps, out)
        unique = {}
        for name, picture in shown.items():
            unique.setdefault(picture.rgb, picture)
            os.unlink(os.path.join(out, name + ".ppm"))
        return list(unique.values())

    def measure_waiting(self, machine):
        """The kiosk waiting for a display: processor time and wake-ups over 10 s."""
        script = ("p=$(systemctl show -P MainPID vgakiosk); "
                  "c() { awk '{print $14+$15}' /proc/$p/stat; }; "
                  "w() { cat /proc/$p/task/*/status | awk '/^voluntary_ctxt_switches/ {s+=$2} END {print s}'; }; "
                  "c1=$(c); w1=$(w); sleep 10; c2=$(c); w2=$(w); "
                  "echo \"waiting $((c2-c1)) $((w2-w1)) $(getconf CLK_TCK)\"")
        output, _ = machine.shell(script)
        ticks, wakeups, hz = output.split("waiting ")[1].split()[:3]
        cpu = int(ticks) / int(hz) / 10 * 100
        self.figures.update(waiting_cpu_percent=round(cpu, 2),
                            waiting_wakeups_per_s=int(wakeups) / 10)
        print("note: waiting for a display: %.2f %% of a core, %.1f wake-ups a second" %
              (cpu, int(wakeups) / 10))
