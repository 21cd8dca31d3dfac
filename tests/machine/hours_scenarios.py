"""The opening hours on the kiosk machine: the monitor off at closing (the DRM
connector's DPMS state in sysfs) with the kiosk's wake-ups fallen, a click that lights
it for the hours' wake time, and the kiosk afresh at its browser at opening. The
guest's clock is set a few seconds before closing, back to the start of the closed
hours for each step in them, and a few seconds before opening, with
date(1) in the running machine: the same as a boot with qemu's -rtc base= at that
time, without a boot of its own."""

import time

from qemu_machine import TIMEOUT_SCALE, Timeout, wait_until

HOURS_FILE = "/etc/vgakiosk/opening-hours.conf"
# Closed from 17:00 to 17:01; a touch lights the monitor for WAKE_S seconds. The TV
# over HDMI-CEC too, which the machine cannot do (no libcec, no adapter): the
# monitor's DPMS does the work alone.
WAKE_S = 8
HOURS = "daily 09:00-17:00\\ndaily 17:01-23:00\\nwake %d\\ncec yes\\n" % WAKE_S
OPEN = "16:00:00"
BEFORE_CLOSING = "16:59:50"
# Each step while closed begins at this time, so that a slow machine never reaches
# the opening before its step is done.
CLOSED = "17:00:05"
BEFORE_OPENING = "17:00:57"
# A dark kiosk sleeps up to 5 s at a time: over DARK_S seconds it wakes a few times,
# where a lit one idling on its attract show wakes many times a second.
DARK_S = 10
DARK_WAKEUPS_LIMIT = DARK_S
# A stop that takes this long hangs: systemd kills a kiosk that ignores SIGTERM
# after 90 s.
STOP_HANG_S = 60


class HoursScenarios:
    def scenario_opening_hours(self, machine):
        """Closing, a touch while closed and opening, in the machine given or in
        one of its own. The machine is left running, the hours file gone and the
        clock put back."""
        if machine is None:
            machine = self.boot(self.disk("opening-hours"))
            machine.login(120)
        try:
            clock, _ = machine.shell("date +%s")
            clock_at = time.monotonic()
            machine.shell("printf '%s' > %s" % (HOURS, HOURS_FILE))
            self.set_clock(machine, OPEN)
            machine.shell("systemctl restart vgakiosk")
            try:
                self.check_closing(machine)
                self.check_touch(machine)
                self.check_opening(machine)
            finally:
                passed = int(clock.split()[-1]) + round(time.monotonic() - clock_at)
                machine.shell("rm -f %s && date -s @%d >/dev/null && systemctl restart vgakiosk"
                              % (HOURS_FILE, passed))
        except BaseException:
            machine.power_off()
            raise
        return machine

    def set_clock(self, machine, local_time):
        """The guest's clock at local_time of its day."""
        machine.shell("date -s \"$(date +%%F) %s\" >/dev/null" % local_time)

    def dpms(self, machine):
        """The DPMS state of the display's connectors, as the kernel has them."""
        output, _ = machine.shell("cat /sys/class/drm/card*-*/dpms", check=False)
        return output.split()

    def wait_for_dpms(self, machine, state, timeout):
        try:
            wait_until("DPMS %s" % state, timeout, lambda: state in self.dpms(machine), 0.5)
            return True
        except Timeout:
            return False

    def kiosk_journal(self, machine, text):
        """The kiosk's lines in the journal that hold text."""
        output, _ = machine.shell("journalctl -u vgakiosk -o cat --no-pager | grep -F '%s'" % text,
                                  check=False)
        return output

    def kiosk_wakeups(self, machine, seconds):
        """The kiosk's wake-ups (voluntary switches of all its threads) over seconds."""
        script = ("p=$(systemctl show -P MainPID vgakiosk); "
                  "w() { cat /proc/$p/task/*/status | "
                  "awk '/^voluntary_ctxt_switches/ {s+=$2} END {print s}'; }; "
                  "w1=$(w); sleep %d; w2=$(w); echo \"wakeups $((w2-w1))\"" % seconds)
        output, _ = machine.shell(script, 60 + seconds)
        return int(output.split("wakeups ")[1].split()[0])

    def check_closing(self, machine):
        self.check("hours: the kiosk on screen before closing",
                   self.wait_for_any_screen(machine, ("splash", "browser"), 30))
        self.set_clock(machine, BEFORE_CLOSING)
        off = self.wait_for_dpms(machine, "Off", 60)
        self.check("hours: the monitor off at closing (DPMS Off)", off, str(self.dpms(machine)))
        journal = self.kiosk_journal(machine, "closed until")
        self.check("hours: the journal says closed until when",
                   "closed until " in journal and " 17:01: the monitor is off" in journal,
                   journal)
        cec = self.kiosk_journal(machine, "HDMI-CEC")
        self.check("hours: without libcec the journal says so and DPMS goes on alone",
                   "libcec.so.6 cannot be loaded" in cec and "the monitor's DPMS alone" in cec, cec)
        if not off:
            return
        wakeups = self.kiosk_wakeups(machine, DARK_S)
        idle = self.figures.get("idle_wakeups_per_s")
        self.figures.update(dark_wakeups_per_s=wakeups / DARK_S)
        print("note: closed: %.1f wake-ups a second (idle and open: %s)" %
              (wakeups / DARK_S, "%.1f" % idle if idle is not None else "not measured"))
        self.check("hours: the kiosk all but asleep while closed",
                   wakeups <= DARK_WAKEUPS_LIMIT, "%d wake-ups in %d s" % (wakeups, DARK_S))

    def check_touch(self, machine):
        self.set_clock(machine, CLOSED)
        display = self.screen(machine, "dark")
        machine.click(display.width // 2, display.height // 2, display.width, display.height)
        self.check("hours: a click lights the monitor while closed",
                   self.wait_for_dpms(machine, "On", 15), str(self.dpms(machine)))
        self.check("hours: dark again %d s after the click" % WAKE_S,
                   self.wait_for_dpms(machine, "Off", WAKE_S + 30), str(self.dpms(machine)))
        # A restart while closed (as a boot at night): the kiosk ends at SIGTERM from its
        # dark sleep, well before systemd's 90 s would kill it, and the new one goes dark
        # from its start.
        closings = self.kiosk_journal(machine, "closed until").count("closed until")
        self.set_clock(machine, CLOSED)
        started = time.monotonic()
        machine.shell("systemctl restart vgakiosk", 120)
        stopped = time.monotonic() - started
        self.check("hours: a restart while closed ends the dark kiosk",
                   stopped < STOP_HANG_S * TIMEOUT_SCALE, "%.1f s" % stopped)
        try:
            wait_until("the new kiosk's closing", 30, lambda: self.kiosk_journal(
                machine, "closed until").count("closed until") > closings, 0.5)
            again = True
        except Timeout:
            again = False
        self.check("hours: a kiosk started while closed goes dark",
                   again and self.wait_for_dpms(machine, "Off", 10), str(self.dpms(machine)))

    def check_opening(self, machine):
        self.set_clock(machine, BEFORE_OPENING)
        # The opening in 3 s, a restart 5 s after the kiosk ends, the splash's holds.
        browser = self.wait_for_any_screen(machine, ("browser",), 90)
        self.check("hours: the kiosk afresh at its browser after opening", browser)
        self.check("hours: the monitor on after opening", "On" in self.dpms(machine),
                   str(self.dpms(machine)))
        journal = self.kiosk_journal(machine, "afresh")
        self.check("hours: the journal says the kiosk starts afresh",
                   "open: the kiosk starts afresh" in journal, journal)
