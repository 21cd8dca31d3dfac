#!/usr/bin/python3
"""The kiosk machine, booted: the image of scripts/make-image in qemu-system-x86_64
with its standard VGA (bochs-drm), a USB tablet, QMP and a serial console. Each boot
runs on a copy-on-write overlay of one base disk; each scenario checks several things
in the boots it needs. The screens must equal the headless host's snapshots of the
same moments, letterboxed as the display shows them.

The scenarios run in groups side by side, each machine in its own process: one
group for every four cores, so that no machine starves another of processor time,
which the real-time checks need, and two at least, as much of each group's time is
spent waiting; within a group, one after another, a scenario that can going on in
the machine the one before it left running.

usage: boot_test.py IMAGE PLAIN_IMAGE BUILD_DIR WORK_DIR [--figures FILE] [--only NAME,...]

IMAGE is the kiosk machine's, PLAIN_IMAGE a fresh Debian with the package in /root,
for the kiosk machine guide's steps."""

import argparse
import json
import multiprocessing
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from display_scenarios import DisplayScenarios  # noqa: E402
from fleet_scenarios import FleetScenarios  # noqa: E402
from guide_scenarios import GuideScenarios  # noqa: E402
from hours_scenarios import HoursScenarios  # noqa: E402
from kiosk_machines import KioskMachines  # noqa: E402
from kiosks import DemoKiosks  # noqa: E402
from lockdown_scenarios import LockdownScenarios  # noqa: E402
from power_cut_scenarios import PowerCutScenarios  # noqa: E402
from power_on_scenarios import PowerOnScenarios  # noqa: E402
from ssh_scenarios import SshScenarios  # noqa: E402
from watchdog_scenarios import WatchdogScenarios  # noqa: E402


class Run(PowerOnScenarios, PowerCutScenarios, GuideScenarios, HoursScenarios,
          DisplayScenarios, LockdownScenarios, WatchdogScenarios, FleetScenarios, SshScenarios,
          DemoKiosks, Checks, KioskMachines):
    """The scenarios of one run, with the machines, kiosks and checks they share.

    Each scenario is given the machine that the scenario before it left running
    (or None) and returns the one it leaves running, root logged in on its
    serial console (or None)."""

    def __init__(self, args):
        KioskMachines.__init__(self, args)
        Checks.__init__(self, args.figures)
        self.make_kiosks()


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
    "power_on": 240, "power_cuts": 100, "lockdown": 180, "content_packages": 150, "readme": 80,
    "display_late": 65, "opening_hours": 55, "watchdog": 50, "usb_stick": 40,
    "display_unbound": 20, "display_replaced": 5, "fleet_page": 25,
}


# The scenarios kept in one group right after another, as they go on in its machine
# where they would otherwise boot one of their own.
FOLLOWS = {"power_cuts": "power_on", "display_replaced": "display_late"}


def groups_of(names, cores):
    """The scenarios in groups that run side by side: one group for every four
    cores, and two at least, as each machine has two processors and the host's side (screen dumps,
    comparisons, qemu's own threads) needs its share. With fewer groups than
    scenarios, those that follow another (FOLLOWS) stay right after it, and the
    scenarios are shared out so that the groups take about as long, the longest
    first, each in the group that has the least to do so far; within a group they
    keep the order given, so that a scenario that goes on in a machine follows one
    that boots it."""
    # Two even on two cores: much of a group's time its machine waits (the Ctrl-C
    # storm, the start limit and the minute after it, apt, a late display), and that
    # is the other machine's processor time.
    count = max(2, cores // 4)
    if count >= len(names):
        return [[name] for name in names]
    units = []
    for name in names:
        before = FOLLOWS.get(name)
        unit = next((unit for unit in units if unit[-1] == before), None)
        if unit is not None:
            unit.append(name)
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

