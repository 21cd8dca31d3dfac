"""Power cuts during deploys that switch between the two kiosks: after each, the
next boot shows one of them, whole."""

import time

from kiosks import COMMAND, OTHER_COMMAND

# When the power goes during a deploy, as shares of the time from the command typed
# to its commit point (the symlink renamed over current, synced), which the deploy
# reports at once ("... is now ..."): halfway there and about then, where either
# kiosk may be left, and (None) as soon as it has said so, where the new one must be.
DEPLOY_CUTS = [0.5, 1.0, None]
COMMITTED = r" is now kiosk-"


class PowerCutScenarios:
    """Scenarios for Run (boot_test.py): its machines, kiosks and checks."""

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
