"""The kiosk machine as a visitor at its keyboard tries it: no key switches to another
console or brings up a login prompt, not while the kiosk runs nor in the seconds
between its restarts; SysRq does nothing; Ctrl-C once a second for minutes leaves the
kiosk on the screen; and the operator gets the console back by disabling the kiosk.
The keys go through QMP as a keyboard's, several held at once where the chord needs
them; the serial console, the operator's, reads the active console from sysfs."""

import time

from qemu_machine import Timeout, wait_until

# The chords that switch consoles on a Linux console: Ctrl-Alt-Fn anywhere, Alt-Fn
# and Alt-Left/Right in text mode.
SWITCHES = [("ctrl", "alt", "f%d" % n) for n in range(2, 7)] + [
    ("alt", "f2"), ("alt", "left"), ("alt", "right")]

# SysRq's kill of the console's processes, power-off and reboot.
SYSRQ = [("alt", "sysrq", key) for key in ("k", "o", "b")]

# Ctrl-C once a second this long: more than the unit's 135 s of its start limit.
CTRL_C_S = 150


def pixels(display, step=2):
    """The display's pixels, every step-th of every step-th row, as (r, g, b)."""
    rgb, width = display.rgb, display.width
    for y in range(0, display.height, step):
        row = y * width * 3
        for x in range(0, width, step):
            at = row + x * 3
            yield rgb[at], rgb[at + 1], rgb[at + 2]


def colourful(display):
    """Whether the display shows the kiosk's colours: text consoles are grey."""
    return sum(1 for r, g, b in pixels(display) if max(r, g, b) - min(r, g, b) > 40) > 500


def text_on_console(display):
    """Whether the display shows a text console with text on it (a login prompt, a
    shell): grey text on black, more than a cursor's few pixels."""
    return not colourful(display) and sum(1 for r, _, _ in pixels(display, 1) if r > 60) > 300


class LockdownScenarios:
    """Mixin of Run: the scenarios of a kiosk that visitors cannot get past."""

    def chord(self, machine, keys):
        """keys pressed together, in order, and let go in the reverse order."""
        def send(key, down):
            machine.qmp("input-send-event", events=[
                {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": key}}}])
        for key in keys:
            send(key, True)
            time.sleep(0.03)
        time.sleep(0.05)
        for key in reversed(keys):
            send(key, False)
            time.sleep(0.03)

    def active_console(self, machine):
        output, _ = machine.shell("cat /sys/class/tty/tty0/active")
        return output.strip()

    def kiosk_state(self, machine):
        """The kiosk's unit: its state, its main process and its restarts so far."""
        output, _ = machine.shell("systemctl show -p ActiveState -p MainPID -p NRestarts "
                                  "vgakiosk")
        values = dict(line.split("=", 1) for line in output.split() if "=" in line)
        return values.get("ActiveState"), values.get("MainPID"), values.get("NRestarts")

    def scenario_lockdown(self, machine):
        """The keys a visitor may press, in the machine of the scenario before, else
        in a machine of its own; left running the kiosk as it found it."""
        return self.going_on(machine, "lockdown", self.check_locked_down,
                             self.check_switches_refused, self.check_sysrq_off,
                             self.check_ctrl_c_storm, self.check_console_given_back)

    def wait_for_kiosk(self, machine, timeout, name):
        """Waits until the display shows the kiosk; whether it did."""
        try:
            wait_until("the kiosk on screen", timeout,
                       lambda: colourful(self.screen(machine, name)), 0.5)
            return True
        except Timeout:
            return False

    def check_locked_down(self, machine):
        self.check("lockdown: the kiosk on screen", self.wait_for_kiosk(machine, 60, "lockdown"))
        output, _ = machine.shell(
            "cat /proc/sys/kernel/sysrq; "
            "systemctl is-enabled getty@tty2 getty-static ctrl-alt-del.target; "
            "systemctl is-active vgakiosk-console-lock; "
            "systemctl list-units --no-legend --plain 'getty@*' 'autovt@*' | wc -l")
        self.check("lockdown: SysRq off, no login on tty2 to tty6, Ctrl-Alt-Del masked, "
                   "the console locked", output.split() == [
                       "0", "masked", "masked", "masked", "active", "0"], output)

    def check_switches_refused(self, machine):
        """Every console switch while the kiosk runs, then Esc and the switches at once
        and all through the restarts' gap: the console in front stays tty1, the kiosk's,
        and no screen shows a login prompt."""
        # The kiosk itself refuses, without the lock too, to a console that is there.
        lock = "/usr/libexec/vgakiosk/vgakiosk-console-lock %s /dev/tty1"
        machine.shell((lock % "unlock") + " && (sleep 30 </dev/tty2 &)")
        for keys in SWITCHES:
            self.chord(machine, keys)
        time.sleep(1)
        self.check("VT switch while the kiosk runs, unlocked: refused, the kiosk on screen",
                   self.active_console(machine) == "tty1" and
                   colourful(self.screen(machine, "unlocked")))
        machine.shell(lock % "lock")
        machine.shell("mkdir -p /run/lockdown && (for i in $(seq 400); do "
                      "cat /sys/class/tty/tty0/active; sleep 0.1; done >/run/lockdown/active &)")
        for keys in SWITCHES:
            self.chord(machine, keys)
        time.sleep(1)
        self.check("VT switch while the kiosk runs: refused, the kiosk on screen",
                   self.active_console(machine) == "tty1" and
                   colourful(self.screen(machine, "switched")))
        _, _, restarts = self.kiosk_state(machine)
        machine.key("esc")
        # The switches at once, and again at every screen until the kiosk is back.
        texts, back = 0, False
        try:
            def restarted():
                nonlocal texts
                for keys in SWITCHES:
                    self.chord(machine, keys)
                display = self.screen(machine, "gap")
                texts += text_on_console(display)
                return self.kiosk_state(machine)[2] != restarts and colourful(display)
            # 5 s and a start: twice the time the Esc of the power-on scenario has.
            back = wait_until("the kiosk back after Esc", 30, restarted, 0.1)
        except Timeout:
            pass
        seen, _ = machine.shell("sort -u /run/lockdown/active")
        self.check("Esc, then VT switches through the restarts' gap: the console stays tty1",
                   seen.split() == ["tty1"], seen)
        self.check("Esc, then VT switches: no login prompt or text on screen, the kiosk back",
                   texts == 0 and back, "%d screens of text, back %s" % (texts, back))

    def check_sysrq_off(self, machine):
        """Alt-SysRq-K, -O and -B: the kiosk and the machine as they were. The same
        keys do reach SysRq: with it on for a moment, Alt-SysRq-H prints its help."""
        machine.shell("echo 1 >/proc/sys/kernel/sysrq")
        self.chord(machine, ("alt", "sysrq", "h"))
        machine.shell("echo 0 >/proc/sys/kernel/sysrq")
        help_shown, _ = machine.shell("dmesg | grep -c 'sysrq: HELP'", check=False)
        self.check("SysRq keys reach the kernel (Alt-SysRq-H with SysRq on)",
                   help_shown.strip() not in ("", "0"), help_shown)
        boot, _ = machine.shell("cat /proc/sys/kernel/random/boot_id")
        before = self.kiosk_state(machine)
        for keys in SYSRQ:
            self.chord(machine, keys)
            time.sleep(1)
        status = machine.qmp("query-status")["status"]
        after_boot, _ = machine.shell("cat /proc/sys/kernel/random/boot_id")
        self.check("Alt-SysRq-K/O/B: the machine up, not rebooted, the kiosk's process "
                   "the same and on screen",
                   status == "running" and after_boot == boot and
                   self.kiosk_state(machine) == before and
                   colourful(self.screen(machine, "sysrq")),
                   "%s, %s" % (status, self.kiosk_state(machine)))

    def check_ctrl_c_storm(self, machine):
        """Ctrl-C once a second for longer than the start limit's interval: the kiosk
        never ends, and is on screen and active at the end."""
        before = self.kiosk_state(machine)
        started = time.monotonic()
        for n in range(CTRL_C_S):
            self.chord(machine, ("ctrl", "c"))
            time.sleep(max(0, started + n + 1 - time.monotonic()))
        after = self.kiosk_state(machine)
        self.check("Ctrl-C once a second for %d s: the kiosk active, never ended, on screen"
                   % CTRL_C_S, after[0] == "active" and after == before and
                   colourful(self.screen(machine, "ctrl-c")), "%s, was %s" % (after, before))

    def check_console_given_back(self, machine):
        """Stopped (as "systemctl disable --now" stops it, which the read-only root
        cannot record), the kiosk gives the console back: Ctrl-Alt-F2 reaches tty2
        (kept open here, as the image has no login there); started again, the kiosk
        is back, on tty1."""
        machine.shell("systemctl stop vgakiosk && (sleep 60 </dev/tty2 &)")
        # What a login prompt would show is seen as text on the console.
        machine.shell("printf '\\nDebian GNU/Linux 12 vgakiosk tty1\\n\\nvgakiosk login: ' "
                      ">/dev/tty1")
        self.check("a login prompt's text on the console is seen",
                   text_on_console(self.screen(machine, "prompt")))
        lock, _ = machine.shell("systemctl is-active vgakiosk-console-lock", check=False)
        self.chord(machine, ("ctrl", "alt", "f2"))
        time.sleep(1)
        switched = self.active_console(machine)
        self.check("stopped: the console free, Ctrl-Alt-F2 switches to tty2",
                   lock.strip() == "inactive" and switched == "tty2",
                   "lock %s, console %s" % (lock.strip(), switched))
        machine.shell("systemctl start vgakiosk")
        back = self.wait_for_kiosk(machine, 60, "started")
        self.check("started again: the kiosk on screen, on tty1",
                   back and self.active_console(machine) == "tty1")
