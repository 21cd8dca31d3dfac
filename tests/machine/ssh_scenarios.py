"""Every screen on one page, from the operator's side: vgakiosk-tool fleet on this
host asks the booted kiosk machine over ssh (QEMU forwards its port 22 to one on the
host's loopback), with the operator's test key that scripts/test-image gave to
make-image --ssh-key, and a known_hosts made from the host key the machine made at
its first boot, read on its serial console: host keys are checked strictly. Beside
it in the hosts file, the same machine known by another host key, and a host that
takes the connection and never answers."""

import html
import os
import re
import socket
import subprocess
import time

import screens
from qemu_machine import TIMEOUT_SCALE, Timeout, wait_until
from watchdog_scenarios import read_png

# The user that make-image --ssh-key lets in, and the host key it makes.
ADMIN = "kiosk-admin"
HOST_KEY = "/data/ssh/ssh_host_ed25519_key.pub"
# test-image writes the key beside the boot tests' work directory.
KEY_FILE = "ssh-test-key"
# The machine under each of its names in the hosts file, and the host that never
# answers.
MACHINE, WRONG_KEY, SILENT = "kiosk-hall", "kiosk-rekeyed", "kiosk-silent"
# fleet's time limit for each machine (scaled); the whole run is given a margin
# over it before it counts as hung.
FLEET_TIMEOUT_S = 12
MARGIN_S = 15
# The browser's mode, which holds still (no selection for 300 s before the attract
# show comes back); the attract show's pictures are 640 x 400.
BROWSER = (640, 480)


class SshScenarios:
    """vgakiosk-tool fleet against the kiosk machine over ssh."""

    def ssh_key(self):
        return os.environ.get("VGAKIOSK_SSH_KEY") or os.path.join(
            os.path.dirname(self.work), KEY_FILE)

    def scenario_fleet_page(self, machine):
        """The page of vgakiosk-tool fleet: the machine's name, kiosk, version and
        state, and its picture as QEMU's screendump shows the same moment; the same
        machine under another host key and a host that never answers shown as
        unreachable, the run ended within its time limit. The server takes the key
        alone: no password, no root. Goes on in the machine given, else boots its
        own."""
        key = self.ssh_key()
        if not self.check("fleet page: the operator's test key", os.path.isfile(key), key):
            return machine
        return self.going_on(machine, "fleet-page",
                             lambda machine: self.check_fleet_page(machine, key))

    def check_fleet_page(self, machine, key):
        work = os.path.join(self.work, "fleet-page")
        os.makedirs(work, exist_ok=True)
        host_key = self.machine_host_key(machine)
        if host_key is None:
            return
        silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        silent.bind(("127.0.0.1", 0))
        silent.listen(8)  # the kernel takes the connection; nothing ever answers it
        with silent:
            ssh = self.operator_ssh(work, key, host_key, machine.ssh_port,
                                    silent.getsockname()[1])
            # While the kiosk comes to a screen that holds still: the server's refusals.
            refusals = [subprocess.Popen([ssh, *options, "--", MACHINE, "true"],
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE, text=True)
                        for options in (["-o", "PubkeyAuthentication=no", "-o",
                                         "PreferredAuthentications=password,keyboard-interactive"],
                                        ["-l", "root"])]
            held = self.hold_browser(machine)
            if held:
                before = self.screen(machine, "fleet-before")
                started = time.monotonic()
                fleet = self.run_fleet(work, ssh)
                took = time.monotonic() - started
                after = self.screen(machine, "fleet-after")
            said = [refusal.communicate(timeout=60 * TIMEOUT_SCALE)[1] for refusal in refusals]
        self.check("fleet page: the server takes no password, only a key",
                   "Permission denied (publickey)" in said[0], said[0])
        self.check("fleet page: root does not log in over ssh, not even with the key",
                   "Permission denied" in said[1], said[1])
        if not held:
            return
        print("note: vgakiosk-tool fleet took %.1f s" % took)
        self.check("fleet page: the run ended within the time limit of %d s and a margin" %
                   fleet_timeout(), fleet is not None and took <= fleet_timeout() + margin(),
                   "%.1f s" % took)
        if fleet is None:
            return
        for line in fleet.stdout.splitlines():
            print("note: fleet: " + line)
        self.check("fleet page: exit status 1, as a machine did not answer",
                   fleet.returncode == 1, fleet.stdout + fleet.stderr)
        sections = page_sections(os.path.join(work, "page", "index.html"))
        self.check_machine_section(machine, sections.get(MACHINE), work, before, after)
        for host, reason in ((WRONG_KEY, "Host key verification failed"),
                             (SILENT, "timed out|no answer within")):
            section = sections.get(host)
            self.check("fleet page: %s shown as unreachable (%s)" % (host, reason),
                       section is not None and not section["up"] and
                       section["problem"].startswith("unreachable: ") and
                       re.search(reason, section["problem"]) is not None,
                       str(section) + "\n" + fleet.stdout)

    def machine_host_key(self, machine):
        """The host key the machine made, read on its serial console once its server
        runs; none in the image's root."""
        try:
            wait_until("the ssh server", 120, lambda: machine.shell(
                "systemctl is-active ssh", check=False)[0].strip() == "active", 1)
        except Timeout:
            pass
        output, _ = machine.shell("ls /etc/ssh/ssh_host_* 2>/dev/null | wc -l; cat %s; "
                                  "systemctl is-active ssh" % HOST_KEY, check=False)
        lines = output.strip().splitlines()
        host_key = next((line for line in lines if line.startswith("ssh-ed25519 ")), None)
        self.check("fleet page: the machine's own host key on /data, none in the image, "
                   "the server up", lines[:1] == ["0"] and host_key is not None and
                   lines[-1:] == ["active"], output)
        config, _ = machine.shell("sshd -T | grep -E '^(permitrootlogin|passwordauthentication|"
                                  "kbdinteractiveauthentication|authenticationmethods|"
                                  "allowusers|disableforwarding) '", check=False)
        self.check("fleet page: the server is set to keys alone, for %s alone" % ADMIN,
                   {line.strip() for line in config.splitlines() if line.strip()} == {
                       "permitrootlogin no", "passwordauthentication no",
                       "kbdinteractiveauthentication no", "authenticationmethods publickey",
                       "allowusers " + ADMIN, "disableforwarding yes"}, config)
        return host_key

    def operator_ssh(self, work, key, host_key, port, silent_port):
        """An ssh first in PATH that is the operator's OpenSSH with a configuration
        of this test's own (the hosts' names, the key, a known_hosts of the machine's
        key, strict host-key checking), instead of ~/.ssh/config."""
        other = os.path.join(work, "other-host-key")
        if not os.path.exists(other):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", other],
                           check=True)
        with open(other + ".pub") as f:
            other_key = " ".join(f.read().split()[:2])
        known_hosts = os.path.join(work, "known_hosts")
        with open(known_hosts, "w") as f:
            f.write("%s %s\n%s %s\n" % (MACHINE, " ".join(host_key.split()[:2]), WRONG_KEY,
                                        other_key))
        config = os.path.join(work, "ssh_config")
        with open(config, "w") as f:
            for name in (MACHINE, WRONG_KEY):
                f.write("Host %s\n  HostName 127.0.0.1\n  Port %d\n  HostKeyAlias %s\n" %
                        (name, port, name))
            f.write("Host %s\n  HostName 127.0.0.1\n  Port %d\n" % (SILENT, silent_port))
            f.write("Host *\n  User %s\n  IdentityFile %s\n  IdentitiesOnly yes\n"
                    "  UserKnownHostsFile %s\n  GlobalKnownHostsFile /dev/null\n"
                    "  StrictHostKeyChecking yes\n  UpdateHostKeys no\n" %
                    (ADMIN, key, known_hosts))
        programs = os.path.join(work, "bin")
        os.makedirs(programs, exist_ok=True)
        ssh = os.path.join(programs, "ssh")
        with open(ssh, "w") as f:
            f.write("#!/bin/sh\nexec /usr/bin/ssh -F '%s' \"$@\"\n" % config)
        os.chmod(ssh, 0o755)
        return ssh

    def hold_browser(self, machine):
        """The kiosk started again and its attract show ended with a click: the
        browser, which holds still. The kiosk's own screenshot tells its mode."""
        machine.shell("systemctl restart vgakiosk")

        def mode():
            output, _ = machine.shell(
                "vgakiosk-tool screenshot /tmp/mode.png >/dev/null 2>&1 && "
                "od -An -tu1 -j16 -N8 /tmp/mode.png", check=False)
            size = [int(byte) for byte in output.split() if byte.isdigit()]
            if len(size) != 8:
                return None
            return (int.from_bytes(bytes(size[:4]), "big"), int.from_bytes(bytes(size[4:]), "big"))
        try:
            wait_until("the browser's set-up", 60, lambda: mode() == BROWSER, 0.5)
            wait_until("the attract show", 60, lambda: mode() not in (None, BROWSER), 0.5)
            display = self.screen(machine, "attract")
            machine.click(display.width // 2, display.height // 2, display.width, display.height)
            wait_until("the browser after the attract show", 30, lambda: mode() == BROWSER, 0.5)
            return True
        except Timeout as error:
            self.check("fleet page: the browser held after the attract show", False, str(error))
            return False

    def run_fleet(self, work, ssh):
        hosts = os.path.join(work, "hosts.txt")
        with open(hosts, "w") as f:
            f.write("# the hall's kiosks\n%s\n%s\n%s\n" % (MACHINE, WRONG_KEY, SILENT))
        environment = dict(os.environ, PATH=os.path.dirname(ssh) + ":" + os.environ["PATH"])
        try:
            return subprocess.run(
                [os.path.join(self.build, "vgakiosk-tool"), "fleet", "--timeout",
                 str(fleet_timeout()), hosts, os.path.join(work, "page")], env=environment,
                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                timeout=fleet_timeout() + margin())
        except subprocess.TimeoutExpired:
            return None

    def check_machine_section(self, machine, section, work, before, after):
        """The machine's part of the page: its name, kiosk, version and state as the
        machine says, and the screen as QEMU showed it just before and after."""
        if not self.check("fleet page: %s answered" % MACHINE,
                          section is not None and section["up"], str(section)):
            return
        current, _ = machine.shell("readlink -f /srv/vgakiosk/current")
        package, _ = machine.shell(". /srv/vgakiosk/current/kiosk.env; "
                                   "echo \"${KIOSK_PACKAGE:+$KIOSK_PACKAGE $KIOSK_PACKAGE_VERSION}\"")
        rows = section["rows"]
        expected = {"kiosk directory": current.strip(), "service state": "active",
                    "service sub_state": "running", "notes": "[]"}
        if package.strip():
            expected["kiosk package"] = package.strip()
        self.check("fleet page: the machine's kiosk, version and state, the journal read",
                   all(rows.get(name) == value for name, value in expected.items()) and
                   re.match(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ", rows.get("service since", "")) and
                   "opening_hours" in rows and "last_day restarts" in rows,
                   "%s\nexpected %s" % (rows, expected))
        image = section["image"]
        path = os.path.join(work, "page", image) if image else None
        if not self.check("fleet page: the machine's screen beside the page",
                          path is not None and os.path.isfile(path), str(section)):
            return
        with open(path, "rb") as f:
            shot = read_png(f.read())
        self.check("fleet page: the screen is QEMU's screendump of the same moment, "
                   "the letterbox taken away",
                   (shot.width, shot.height) == BROWSER and screens.shows(before, shot) and
                   screens.shows(after, shot), "%dx%d" % (shot.width, shot.height))


def fleet_timeout():
    """fleet's --timeout, longer on a slow machine, where the guest answers slowly."""
    return round(FLEET_TIMEOUT_S * TIMEOUT_SCALE)


def margin():
    return MARGIN_S * TIMEOUT_SCALE


def page_sections(path):
    """{host: {"up", "problem", "image", "rows"}} of the page's sections."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError:
        return {}
    sections = {}
    for kind, host, body in re.findall(
            r'<section class="(up|down)">\s*<h2>(.*?)</h2>(.*?)</section>', text, re.S):
        image = re.search(r'<img src="([^"]+)"', body)
        problem = re.search(r'<p class="problem">(.*?)</p>', body, re.S)
        sections[html.unescape(host)] = {
            "up": kind == "up",
            "image": image.group(1) if image else None,
            "problem": html.unescape(problem.group(1)) if problem else "",
            "rows": {html.unescape(name): html.unescape(value) for name, value in
                     re.findall(r"<tr><th>(.*?)</th><td>(.*?)</td></tr>", body, re.S)},
        }
    return sections
