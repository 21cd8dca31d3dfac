"""The kiosk machines of a run: each boot on a copy-on-write overlay of the image,
under KVM where a guest boots under it, else TCG; a boot watched for the screens
that come by themselves before multi-user.target; the display read back, and the
pointer put on a mode's pixel as the display shows it."""

import os
import re
import subprocess
import time

import screens
from qemu_machine import Machine, Timeout, wait_until
from visit import display_point

# Boot progress on the serial console, where systemd reports each unit.
MULTI_USER = r"Reached target .*Multi-User System"

# A boot that has not reached systemd's welcome on the serial console this long after
# power-on has stalled in the firmware, the boot loader or the kernel's first steps;
# under TCG that was seen once in some hundred boots, the screen still the firmware's
# after 15 minutes. Such a machine is powered on once more, and the run says so.
STALLED_BOOT_S = 180


class BootWatch:
    """A boot waited for: the screens to watch ({name: {kiosk: screen}}), each noted
    on the machine when it is first shown (shown[name]: the kiosks whose screen it was,
    shown_at[name]: the seconds since power-on), then multi-user.target."""

    def __init__(self, machines, machine, watch):
        self.machines, self.machine, self.watch = machines, machine, watch

    def awaited(self):
        return [name for name in self.watch if name not in self.machine.shown]

    def note_screens(self):
        machine = self.machine
        display = self.machines.screen(machine, "boot")
        for name in self.awaited():
            kiosks = {kiosk for kiosk, screen in self.watch[name].items()
                      if screens.shows(display, screen)}
            if kiosks:
                machine.shown[name], machine.shown_at[name] = kiosks, machine.since_power_on()

    def done(self):
        machine = self.machine
        if self.awaited():
            self.note_screens()
        if self.watch and not self.awaited():
            return True
        # A login keeps the screen unwatched for seconds: while screens are
        # awaited, only late.
        if machine.multi_user_at is None and self.machines.reached_multi_user(
                machine, 60 if self.watch else 3):
            machine.multi_user_at = machine.since_power_on()
        if self.watch:
            # A screen that never comes is given a minute after the boot.
            return (machine.multi_user_at is not None and
                    machine.since_power_on() > machine.multi_user_at + 60)
        return machine.multi_user_at is not None


class KioskMachines:
    """The run's disks, boots and displays. The images are the overlays' raw backing
    files, never written."""

    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.build = os.path.abspath(args.build)
        self.arch = args.arch
        self.log = open(os.path.join(self.work, "machine.log"), "ab")
        self.base = os.path.abspath(args.image)
        self.plain = os.path.abspath(args.plain_image) if args.plain_image else None
        self.accel = None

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

    def going_on(self, machine, disk, *checks):
        """Runs each check(machine) in the machine given, else in one booted on a disk
        named disk, root logged in; the machine left running, or powered off when a
        check raises."""
        if machine is None:
            machine = self.boot(self.disk(disk))
            machine.login(120)
        try:
            for check in checks:
                check(machine)
        except BaseException:
            machine.power_off()
            raise
        return machine

    def boot(self, disk, watch=None):
        """Powers the machine on and waits for multi-user.target; or, given screens
        to watch ({name: {kiosk: screen}}, such as each kiosk's splash), until each
        has been shown, which the caller checks before it waits for multi-user.target
        (wait_for_multi_user): on a busy machine the screens that come by themselves
        may be gone by then. The machine notes the seconds since power-on of each
        screen shown (shown_at[name]) and the kiosks whose screen it was
        (shown[name])."""
        machine = self.power_on(disk)
        watched = BootWatch(self, machine, watch or {})
        # About half a minute under TCG; many minutes on a machine kept busy by other
        # work: the limit guards against a guest that hangs.
        try:
            wait_until("the screens of the boot" if watch else "multi-user.target", 900,
                       watched.done, 0.1)
            if not watch:
                self.wait_for_multi_user(machine)
        except BaseException:
            machine.power_cut()
            raise
        return machine

    def power_on(self, disk):
        """A machine of disk powered on, once the kernel has started: a boot that
        stalls before it is powered on once more."""
        for attempt in (1, 2):
            machine = Machine(self.work, disk, self.accel, self.log, self.arch)
            machine.power_on()
            try:
                wait_until("the kernel's start", STALLED_BOOT_S,
                           lambda: "Welcome to" in machine.serial_text, 0.5)
                return machine
            except Timeout:
                machine.power_cut()
                if attempt == 2:
                    raise
                print("note: the boot stalled before the kernel started (the screen still the "
                      "firmware's); powered on once more")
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
        x, y = display_point(*point, *mode, display.width, display.height)
        return x, y, display.width, display.height
