"""Content packages on the kiosk machine through a signed apt repository, as a fleet
gets them: the image follows "deb file:/media/kiosk-repo ./" with the test key
(scripts/test-image writes the image with --apt-source and --apt-key), and the
repository is a disk plugged into the machine (a usb-storage device hot-added
through QMP), one disk for each state of the repository. The content packages are
the demo kiosk at plain VGA and at Paradise, whose screens are the boot test's two
kiosks ("other" and "first")."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from qemu_machine import Timeout, wait_until

REPO_MOUNT = "/media/kiosk-repo"
PACKAGE = "vgakiosk-kiosk-hall"
# test-image keeps the repository's signing key (GNUPGHOME) beside the boot tests'
# work directory.
KEY_DIR = "content-gnupg"
KEY_NAME = "vgakiosk test content <content@example.org>"
# The image's unattended-upgrades takes this origin alone.
ORIGIN = "vgakiosk-content"


class FleetScenarios:
    """The scenarios of content packages and their repository."""

    def content_key_home(self):
        return os.environ.get("VGAKIOSK_CONTENT_GNUPG") or os.path.join(
            os.path.dirname(self.work), KEY_DIR)

    def content_package(self, version, adapter, out):
        """The demo kiosk at adapter (0: the "other" screens, 1: the "first") as the
        package of version, written into out."""
        subprocess.run([os.path.join(self.build, "vgakiosk-tool"), "package", "--out", out,
                        "--name", "hall", "--version", version, "--maintainer",
                        "Kiosk Team <kiosks@example.org>", self.kiosk, "island.vga",
                        "catalogue.txt", adapter], check=True, stdout=subprocess.DEVNULL)
        return os.path.join(out, "%s_%s_all.deb" % (PACKAGE, version))

    def repository_disk(self, name, packages, gnupg, tamper=False):
        """A disk labelled vgk-repo holding a flat repository of packages, its
        InRelease signed with the key in gnupg; tamper: the Release changed after it
        was signed."""
        top = tempfile.mkdtemp(dir=self.work, prefix="repo-%s-" % name)
        for deb in packages:
            shutil.copy(deb, top)
        with open(os.path.join(top, "Packages"), "w") as f:
            subprocess.run(["apt-ftparchive", "packages", "."], cwd=top, check=True, stdout=f)
        with open(os.path.join(top, "Release"), "w") as f:
            subprocess.run(["apt-ftparchive", "-o", "APT::FTPArchive::Release::Origin=" + ORIGIN,
                            "release", "."], cwd=top, check=True, stdout=f)
        subprocess.run(["gpg", "--batch", "--yes", "--homedir", gnupg, "--clearsign", "-o",
                        "InRelease", "Release"], cwd=top, check=True, capture_output=True)
        if tamper:
            with open(os.path.join(top, "InRelease")) as f:
                text = f.read()
            with open(os.path.join(top, "InRelease"), "w") as f:
                f.write(text.replace("Origin: " + ORIGIN, "Origin: " + ORIGIN + "-x", 1))
        disk = os.path.join(self.work, "repo-%s.img" % name)
        subprocess.run(["truncate", "-s", "64M", disk], check=True)
        subprocess.run(["mkfs.ext4", "-q", "-F", "-L", "vgk-repo", "-d", top, disk], check=True)
        shutil.rmtree(top)
        return disk

    def other_key(self):
        home = tempfile.mkdtemp(dir=self.work, prefix="other-gnupg-")
        subprocess.run(["gpg", "--batch", "--homedir", home, "--passphrase", "",
                        "--quick-generate-key", "someone else <else@example.org>", "ed25519",
                        "sign", "never"], check=True, capture_output=True)
        return home

    def plug(self, machine, disk, name):
        """disk in the machine's USB port as the stick name (hot-added through QMP)."""
        machine.qmp("blockdev-add", **{"node-name": name, "driver": "raw", "read-only": True,
                                       "file": {"driver": "file", "filename": disk}})
        machine.qmp("device_add", driver="usb-storage", id=name, drive=name, removable=True)

    def unplug(self, machine, name):
        machine.qmp("device_del", id=name)
        # The device goes once the guest has let it go; the drive after it.
        wait_until("the stick %s gone" % name, 60,
                   lambda: not any(name in d.get("qdev", "")
                                   for d in machine.qmp("query-block")), 0.5)

    def plug_repository(self, machine, disk):
        """The repository's disk in the machine's USB port, mounted read-only at
        REPO_MOUNT; the one plugged before is pulled out first."""
        if getattr(machine, "repo_plugged", None):
            machine.shell("umount %s 2>/dev/null; true" % REPO_MOUNT)
            machine.qmp("device_del", id="repo")
            wait_until("the repository's disk gone", 60, lambda: machine.shell(
                "test -e /dev/disk/by-label/vgk-repo", check=False)[1] != 0, 0.5)
            machine.qmp("blockdev-del", **{"node-name": "repo"})
        node = "repo"
        machine.qmp("blockdev-add", **{"node-name": node, "driver": "raw", "read-only": True,
                                       "file": {"driver": "file", "filename": disk}})
        machine.qmp("device_add", driver="usb-storage", id="repo", drive=node,
                    **{"removable": True})
        machine.repo_plugged = True
        wait_until("the repository's disk", 60, lambda: machine.shell(
            "test -e /dev/disk/by-label/vgk-repo", check=False)[1] == 0, 0.5)
        machine.shell("mkdir -p %s 2>/dev/null || mount -t tmpfs none /media; mkdir -p %s; "
                      "mount -o ro,nosuid,nodev,noexec LABEL=vgk-repo %s" %
                      (REPO_MOUNT, REPO_MOUNT, REPO_MOUNT))

    def shown_package(self, machine):
        output, _ = machine.shell("cat /srv/vgakiosk/current/kiosk.env", check=False)
        match = re.search(r"KIOSK_PACKAGE_VERSION='([^']*)'", output)
        return match.group(1) if match else None

    def scenario_content_packages(self, machine):
        """A content package installed from the signed repository is shown; a new
        version in the repository is on the screen after unattended-upgrades runs;
        a repository signed with another key, or whose signature does not match, is
        refused and the kiosk stays; a power cut during an upgrade leaves one whole
        kiosk. Goes on in the machine given, else boots its own."""
        gnupg = self.content_key_home()
        if not self.check("content: the repository's test key", os.path.isdir(gnupg), gnupg):
            return machine
        if machine is None:
            machine = self.boot(self.disk("content"))
            machine.login(120)
        self.content_machine = machine
        try:
            return self.check_content_packages(machine, gnupg)
        except BaseException:
            self.content_machine.power_off()
            raise

    def check_content_packages(self, machine, gnupg):
        """The machine it leaves running, also kept as self.content_machine."""
        out = tempfile.mkdtemp(dir=self.work, prefix="content-")
        v1 = self.content_package("1", "0", out)
        v2 = self.content_package("2", "1", out)
        v3 = self.content_package("3", "0", out)
        other = self.other_key()

        # Once on each machine, as the README says: the content package installed.
        self.plug_repository(machine, self.repository_disk("v1", [v1], gnupg))
        machine.shell("mount -o remount,rw / && apt-get update -q >/dev/null 2>&1; "
                      "apt-get install -y -q %s; status=$?; mount -o remount,ro /; "
                      "[ $status -eq 0 ]" % PACKAGE, 600)
        shown = self.wait_for_screen(machine, self.expected["other"]["splash"], 60, "content-v1")
        self.check("content: the package installed from the repository is on screen",
                   shown is not None and self.shown_package(machine) == "1",
                   str(self.shown_package(machine)))

        # A new version in the repository: unattended-upgrades, as its timer starts it.
        self.plug_repository(machine, self.repository_disk("v2", [v1, v2], gnupg))
        started = time.monotonic()
        machine.shell("systemctl start apt-daily.service && systemctl start "
                      "apt-daily-upgrade.service", 900)
        # The kiosk restarts within unattended-upgrades' run, which goes on after it:
        # by its end the splash may be gone, so the first kiosk's attract show counts
        # too (its browser is the other's).
        first = [picture for picture in self.attract_screens("content-v2")
                 if all(picture.rgb != other.rgb for other in self.expected["other"].values())]
        shown = self.wait_for_kiosk_screen(machine, first, 60, "content-v2")
        journal, _ = machine.shell("journalctl -b -u apt-daily-upgrade -o cat --no-pager | "
                                   "tail -n 20; findmnt -no OPTIONS /", check=False)
        self.check("content: a new version on screen after unattended-upgrades",
                   shown is not None and self.shown_package(machine) == "2", journal)
        self.check("content: the root read-only again after apt's runs",
                   re.search(r"(^|\n)ro,", journal) is not None, journal)
        print("note: unattended-upgrades took %.0f s" % (time.monotonic() - started))

        # Another key, and a signature that does not match: refused, the kiosk stays.
        for name, disk in (("another key", self.repository_disk("other-key", [v1, v2, v3], other)),
                           ("a bad signature", self.repository_disk("tampered", [v1, v2, v3],
                                                                    gnupg, tamper=True))):
            self.plug_repository(machine, disk)
            output, _ = machine.shell(
                "mount -o remount,rw /; apt-get update 2>&1 | grep -i kiosk-repo; "
                "unattended-upgrade 2>&1 | tail -n 3; mount -o remount,ro /", 900, check=False)
            self.check("content: a repository with %s is refused, the kiosk stays" % name,
                       self.shown_package(machine) == "2" and re.search(
                           r"NO_PUBKEY|BADSIG|not signed|signatures were invalid|"
                           r"couldn't be verified", output) is not None, output)

        # A power cut while the upgrade runs: one kiosk, whole, after the next boot.
        self.plug_repository(machine, self.repository_disk("v3", [v1, v2, v3], gnupg))
        start = len(machine.serial_text)
        machine.type("mount -o remount,rw / && apt-get update -q >/dev/null 2>&1; "
                     "unattended-upgrade -v\n")
        # unattended-upgrades names the package, then dpkg unpacks it and its
        # postinst deploys it: the cut falls a moment into that.
        try:
            machine.wait_serial(r"Packages that will be upgraded", 300, start)
            time.sleep(2)
        except Timeout:
            pass
        when = machine.serial_since(start)[-200:]
        machine.power_cut()
        disk = machine.disk
        machine = self.content_machine = self.boot(
            disk, {"splash": {kiosk: expected["splash"] for kiosk, expected in self.expected.items()}})
        self.wait_for_multi_user(machine)
        machine.login(120)
        machine.shell("systemctl is-system-running --wait >/dev/null", 300, check=False)
        shown = self.deployed(machine)
        version = self.shown_package(machine)
        audit, _ = machine.shell("dpkg --audit; journalctl -b -u vgakiosk-finish-updates -o cat "
                                 "--no-pager | tail -n 5", check=False)
        self.check("content: a power cut during an upgrade leaves one whole kiosk",
                   shown is not None and version in ("2", "3") and
                   shown[1] == ("first" if version == "2" else "other"),
                   "%s, version %s, cut at: %s\n%s" % (shown, version, when, audit))
        print("note: the power cut during the upgrade left version %s" % version)
        self.check("content: dpkg left nothing half done after the next boot",
                   "half" not in audit and "not fully installed" not in audit, audit)
        if shown is not None:
            self.check_kiosk_that_does_not_come_up(machine, gnupg, out, version, shown[1])
        return machine

    def check_kiosk_that_does_not_come_up(self, machine, gnupg, out, version, kiosk):
        """A version whose kiosk does not come up (the service made to fail for it
        alone, by a drop-in of this boot): rolled back at once, the kiosk before it
        on the screen, the install failed, and the journal and last-deploy.json say
        which version failed and why. Mended, dpkg --configure -a shows it."""
        broken = self.content_package("99", "1" if kiosk == "first" else "0", out)
        self.plug_repository(machine, self.repository_disk(
            "v99", [os.path.join(out, "%s_%s_all.deb" % (PACKAGE, v)) for v in ("1", "2", "3")]
            + [broken], gnupg))
        machine.shell("mkdir -p /run/systemd/system/vgakiosk.service.d && printf '%s\\n' "
                      "'[Service]' \"ExecStartPre=/bin/sh -c '! grep -q \\\"VERSION=.99.\\\" "
                      "/srv/vgakiosk/current/kiosk.env'\" "
                      ">/run/systemd/system/vgakiosk.service.d/broken.conf && "
                      "systemctl daemon-reload")
        output, _ = machine.shell(
            "mount -o remount,rw / && apt-get update -q >/dev/null 2>&1; "
            "apt-get install -y -q %s 2>&1 | tail -n 25; mount -o remount,ro /; "
            "true" % PACKAGE, 600, check=False)
        back = self.wait_for_screen(machine, self.expected[kiosk]["splash"], 60, "rolled-back")
        journal, _ = machine.shell("journalctl -b -t vgakiosk-tool -o cat --no-pager | tail -n 3; "
                                   "cat /srv/vgakiosk/last-deploy.json", check=False)
        self.check("content: a version that does not come up is rolled back at once",
                   self.shown_package(machine) == version and back is not None and
                   "not shown" in output, output)
        self.check("content: the journal and last-deploy.json say which version failed and why",
                   re.search(r"vgakiosk-kiosk-hall 99 .*did not come up: it ended", journal)
                   is not None and '"up": false' in journal, journal)
        machine.shell("rm /run/systemd/system/vgakiosk.service.d/broken.conf && "
                      "systemctl daemon-reload && mount -o remount,rw / && "
                      "dpkg --configure -a; s=$?; mount -o remount,ro /; [ $s -eq 0 ]", 300)
        self.check("content: mended, dpkg --configure -a shows it",
                   self.shown_package(machine) == "99")

    # -- USB sticks ----------------------------------------------------------------

    def stick(self, name, files, kind="ext4"):
        """A stick's disk holding files ({name: bytes or a path to copy}); kind "vfat",
        "ext4", or "damaged": ext4 whose group descriptors are overwritten, which
        the system still sees as ext4."""
        disk = os.path.join(self.work, "stick-%s.img" % name)
        subprocess.run(["truncate", "-s", "64M", disk], check=True)
        top = tempfile.mkdtemp(dir=self.work, prefix="stick-%s-" % name)
        for file_name, content in files.items():
            if isinstance(content, bytes):
                with open(os.path.join(top, file_name), "wb") as f:
                    f.write(content)
            else:
                shutil.copy(content, os.path.join(top, file_name))
        if kind == "vfat":
            subprocess.run(["mkfs.vfat", "-n", "STICK", disk], check=True,
                           stdout=subprocess.DEVNULL)
            names = [os.path.join(top, n) for n in sorted(os.listdir(top))]
            subprocess.run(["mcopy", "-i", disk] + names + ["::"], check=True,
                           env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
        else:
            subprocess.run(["mkfs.ext4", "-q", "-F", "-b", "1024", "-N", "4096", "-d", top, disk],
                           check=True)
        if kind == "damaged":
            with open(disk, "r+b") as f:
                f.seek(2048)  # after the superblock, in 1 KiB blocks
                f.write(os.urandom(64 << 10))
        shutil.rmtree(top)
        return disk

    def signature(self, deb, gnupg):
        subprocess.run(["gpg", "--batch", "--yes", "--homedir", gnupg, "--detach-sign", "-o",
                        deb + ".sig", deb], check=True, capture_output=True)
        return deb + ".sig"

    def stick_outcome(self, machine, seen):
        """The journal's new lines of vgakiosk-usb once one of them ends a stick's
        handling: installed, refused, or nothing to do."""
        lines = []

        def ended():
            output, _ = machine.shell("journalctl -b -t vgakiosk-usb -o cat --no-pager",
                                      check=False)
            lines[:] = output.strip().split("\n")[seen:]
            return any(re.search(r"nothing was changed|installed; the stick|nothing to do", line)
                       for line in lines)
        try:
            wait_until("the stick's outcome in the journal", 120, ended, 1)
        except Timeout:
            pass
        return lines

    def scenario_usb_stick(self, machine):
        """Content packages on USB sticks hot-added through QMP: a signed one goes on
        the screen; an unsigned one, one signed with another key, a file that is no
        package, a stick of thousands of files, a damaged one and one pulled out at
        once each leave the kiosk as it was, named in the journal. Goes on in the
        machine given, else boots its own."""
        gnupg = self.content_key_home()
        if not self.check("usb: the packages' test key", os.path.isdir(gnupg), gnupg):
            return machine
        return self.going_on(machine, "usb", lambda machine: self.check_usb_sticks(machine, gnupg))

    def check_usb_sticks(self, machine, gnupg):
        out = tempfile.mkdtemp(dir=self.work, prefix="usb-")
        before = self.deployed(machine)
        # The signed one shows the other kiosk than the one shown now.
        adapter, kiosk = ("1", "first") if before is None or before[1] == "other" else ("0", "other")
        good = self.content_package("40", adapter, out)
        good_name = os.path.basename(good)
        other = self.other_key()
        junk = os.path.join(tempfile.mkdtemp(dir=self.work, prefix="junk-"),
                            "vgakiosk-kiosk-hall_41_all.deb")
        with open(junk, "wb") as f:
            f.write(b"not a package\n" * 100)
        unsigned = self.content_package("42", "0", out)
        many = {"photo-%04d.jpg" % i: b"x" for i in range(3000)}
        many_small = {"photo-%04d.jpg" % i: b"x" for i in range(50)}
        many[os.path.basename(unsigned)] = unsigned
        many[os.path.basename(unsigned) + ".sig"] = self.signature(unsigned, gnupg)
        bad_sticks = [
            ("an unsigned package", self.stick("unsigned", {os.path.basename(unsigned): unsigned}),
             "has no signature"),
            ("a package signed with another key", self.stick("other-key", {
                os.path.basename(unsigned): unsigned,
                os.path.basename(unsigned) + ".sig": self.signature(unsigned, other)}),
             "is not signed by a key"),
            ("a file that is no package", self.stick("junk", {os.path.basename(junk): junk,
                                               os.path.basename(junk) + ".sig":
                                               self.signature(junk, gnupg)}),
             "is no Debian package"),
            ("a stick of thousands of files", self.stick("many", many), "more than 64 files"),
            ("a damaged file system", self.stick("damaged", many_small, "damaged"),
             "cannot be mounted"),
        ]
        # The journal's lines so far: of the disks plugged by the scenarios before.
        output, _ = machine.shell("journalctl -b -t vgakiosk-usb -o cat --no-pager", check=False)
        seen = 0 if "-- No entries --" in output or not output.strip() else len(
            output.strip().split("\n"))
        for number, (what, disk, said) in enumerate(bad_sticks):
            name = "stick%d" % number
            self.plug(machine, disk, name)
            lines = self.stick_outcome(machine, seen)
            seen += len(lines)
            self.unplug(machine, name)
            self.check("usb: %s changes nothing, named in the journal" % what,
                       self.deployed(machine) == before and
                       any(said in line and "nothing was changed" in line for line in lines),
                       "\n".join(lines))
        # Pulled out at once: whatever it got to, the kiosk stays whole.
        self.plug(machine, self.stick("pulled", {good_name: good, good_name + ".sig":
                                                 self.signature(good, gnupg)}), "pulled")
        self.unplug(machine, "pulled")
        time.sleep(5)
        machine.shell("systemctl is-active --quiet 'vgakiosk-usb-update@*' && sleep 30; true", 60)
        output, _ = machine.shell("journalctl -b -t vgakiosk-usb -o cat --no-pager", check=False)
        lines = output.strip().split("\n")[seen:]
        seen += len(lines)
        now = self.deployed(machine)
        self.check("usb: a stick pulled out at once leaves one whole kiosk",
                   now is not None and (now == before or now[1] == kiosk), "\n".join(lines))
        before = now
        if before is not None and before[1] == kiosk:
            # The stick got as far as installing: the next one shows the other kiosk.
            adapter, kiosk = ("1", "first") if kiosk == "other" else ("0", "other")
            good = self.content_package("43", adapter, out)
            good_name = os.path.basename(good)
        self.plug(machine, self.stick("good", {good_name: good, good_name + ".sig":
                                               self.signature(good, gnupg)}, "vfat"), "good")
        lines = self.stick_outcome(machine, seen)
        shown = self.wait_for_screen(machine, self.expected[kiosk]["splash"], 60, "usb-good")
        self.check("usb: a signed package on a stick goes on the screen",
                   shown is not None and self.deployed(machine)[1] == kiosk and
                   any("installed; the stick can be pulled out" in line for line in lines),
                   "\n".join(lines))
        mounts, _ = machine.shell("findmnt -rn -o TARGET,OPTIONS | grep -c vgakiosk-usb; true",
                                  check=False)
        self.check("usb: the stick is let go", mounts.strip() == "0", mounts)
        self.unplug(machine, "good")
