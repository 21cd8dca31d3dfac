#!/usr/bin/python3
"""The arm64 kiosk machine, booted: the image of scripts/make-image --arch arm64 in
qemu-system-aarch64 under TCG, a virt board with AAVMF's UEFI firmware, a virtio GPU
(the kernel's virtio_gpu, a KMS driver), a USB tablet and keyboard, QMP and a serial
console. One boot: the splash and every screen of a visit through the tablet equal
the headless host's snapshots of the same moments, then on the serial console the
root read-only, the data partition journalled, the kiosk enabled and running with no
login prompt on its console, and no unit failed.

usage: arm64_boot_test.py IMAGE BUILD_DIR WORK_DIR [--figures FILE]"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import screens  # noqa: E402
from checks import Checks  # noqa: E402
from kiosk_machines import KioskMachines  # noqa: E402
from kiosks import COMMAND, VISIT  # noqa: E402


class BoardRun(Checks, KioskMachines):
    """One boot of the board, its visit's screens made from the kiosk on its image."""

    def __init__(self, args):
        KioskMachines.__init__(self, args)
        Checks.__init__(self, args.figures)

    def image_kiosk(self):
        """The kiosk on the image's data partition, as the arm64 tool wrote it: its
        pictures are not the amd64 tool's to the byte."""
        layout = json.loads(subprocess.run(["sfdisk", "-J", self.args.image], check=True,
                                           capture_output=True, text=True).stdout)
        data = next(p for p in layout["partitiontable"]["partitions"] if p.get("name") == "data")
        partition = os.path.join(self.work, "data.img")
        subprocess.run(["dd", "if=" + self.args.image, "of=" + partition, "bs=512",
                        "skip=%d" % data["start"], "count=%d" % data["size"], "status=none"],
                       check=True)
        out = os.path.join(self.work, "image-kiosk")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        subprocess.run(["debugfs", "-R", "rdump /srv-vgakiosk " + out, partition], check=True,
                       capture_output=True)
        current = os.path.join(out, "srv-vgakiosk", "current")
        return os.path.join(out, "srv-vgakiosk", os.readlink(current))

    def scenario_board(self):
        out = os.path.join(self.work, "expected-board")
        os.makedirs(out, exist_ok=True)
        expected = screens.headless_snapshots(
            os.path.join(self.build, "vgakiosk"), self.image_kiosk(), COMMAND,
            [(step.name, step.script()) for step in VISIT], out)
        machine = self.boot(self.disk("board"), {"splash": {"first": expected["splash"]}})
        try:
            self.check_visit(machine, expected)
            self.wait_for_multi_user(machine)
            self.note_boot_times(machine)
            machine.login(300)
            self.check_boot(machine)
        finally:
            machine.power_off()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("build")
    parser.add_argument("work")
    parser.add_argument("--figures")
    args = parser.parse_args()
    args.plain_image, args.arch = None, "arm64"
    # Ended from outside, the run still powers its machine off.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("arm64 boot test: terminated"))
    os.makedirs(args.work, exist_ok=True)
    run = BoardRun(args)
    started = time.monotonic()
    try:
        run.scenario_board()
    except Exception as error:
        run.check("the arm64 boot ran to its end", False, str(error))
    print("note: the arm64 boot test took %.0f s" % (time.monotonic() - started))
    return run.result("arm64 boot test")


if __name__ == "__main__":
    sys.exit(main())
