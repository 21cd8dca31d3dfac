"""A kiosk machine in qemu: its disk a copy-on-write overlay of the image, its screen
read back through QMP (a PC's standard VGA, or an arm64 board's virtio GPU), a USB
tablet and the keyboard driven through QMP, a root shell on the serial console, and
its ssh port forwarded to one on the host's loopback (ssh_port)."""

import json
import os
import re
import shutil
import socket
import subprocess
import threading
import time

OVMF_CODE = "/usr/share/OVMF/OVMF_CODE_4M.fd"
OVMF_VARS = "/usr/share/OVMF/OVMF_VARS_4M.fd"
AAVMF_CODE = "/usr/share/AAVMF/AAVMF_CODE.fd"
AAVMF_VARS = "/usr/share/AAVMF/AAVMF_VARS.fd"

# Each architecture's machine: its qemu, its UEFI firmware (code, variables), and
# its board with its display. An arm64 board under TCG takes a processor without
# pointer authentication, which qemu emulates slowly, and a USB keyboard, as the
# virt board has none.
ARCHES = {
    "amd64": ("qemu-system-x86_64", OVMF_CODE, OVMF_VARS,
              ["-machine", "q35", "-vga", "std", "-device", "qemu-xhci"]),
    "arm64": ("qemu-system-aarch64", AAVMF_CODE, AAVMF_VARS,
              ["-machine", "virt", "-cpu", "cortex-a72", "-device", "virtio-gpu-pci",
               "-device", "qemu-xhci", "-device", "usb-kbd"]),
}
# Root's password on the test images' serial console, as scripts/test-image gives
# it to scripts/make-image.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "root-password")) as _f:
    PASSWORD = _f.readline().rstrip("\n")

# QMP's names of the keys the tests press.
QCODES = {"esc": "esc", "enter": "ret", "space": "spc"}


# Every wait's time, longer on a slow machine.
TIMEOUT_SCALE = float(os.environ.get("VGAKIOSK_TIMEOUT_SCALE", "1"))


class Timeout(AssertionError):
    pass


def wait_until(what, timeout, check, step=0.2):
    timeout *= TIMEOUT_SCALE
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Timeout("%s: not within %.0f s" % (what, timeout))
        time.sleep(step)


def free_port():
    """A TCP port on the loopback that nothing listens on now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Machine:
    """One boot of one disk. The disk outlives the boot: boot the same disk again
    after power_cut() to see what a power cut left. Machines of different disks
    may run side by side: their sockets are named after the disk."""

    def __init__(self, work, disk, accel, log, arch="amd64", extra_args=()):
        """extra_args: more of qemu's arguments, such as a kernel to boot directly."""
        self.work, self.disk, self.accel, self.log = work, disk, accel, log
        self.extra_args = list(extra_args)
        self.name = os.path.splitext(os.path.basename(disk))[0]
        self.qemu, self.code, vars_template, self.board = ARCHES[arch]
        self.serial_text = ""
        self.process = None
        self.logged_in, self.prompt_at = False, None
        # What the boot test saw of this boot: when multi-user.target was reached, in
        # seconds since power-on, and the screens that came by themselves before it
        # (shown[name]: the kiosks whose screen it was; shown_at[name]: when).
        self.multi_user_at = None
        self.shown, self.shown_at = {}, {}
        self.vars = os.path.join(work, os.path.basename(disk) + ".vars")
        if not os.path.exists(self.vars):
            shutil.copy(vars_template, self.vars)

    # -- power ---------------------------------------------------------------

    def power_on(self):
        for name in ("qmp", "serial"):
            path = self._socket(name)
            if os.path.exists(path):
                os.unlink(path)
        self.ssh_port = free_port()
        accel = ["-accel", "kvm", "-cpu", "host"] if self.accel == "kvm" else ["-accel", "tcg"]
        self.process = subprocess.Popen(
            [self.qemu, *self.board, *accel, "-smp", "2", "-m", "1024",
             "-S", "-display", "none",
             "-drive", "if=pflash,format=raw,readonly=on,file=" + self.code,
             "-drive", "if=pflash,format=raw,file=" + self.vars,
             "-drive", "if=virtio,format=qcow2,cache=unsafe,file=" + self.disk,
             "-device", "usb-tablet",
             # A network with no way out: the guest reaches nothing, and its ssh
             # port is reached from the host's loopback alone.
             "-nic", "user,restrict=on,model=virtio-net-pci,hostfwd=tcp:127.0.0.1:%d-:22" %
             self.ssh_port,
             "-chardev", "socket,id=serial,server=on,wait=off,path=" + self._socket("serial"),
             "-serial", "chardev:serial",
             "-qmp", "unix:%s,server=on,wait=off" % self._socket("qmp"), *self.extra_args],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        self.qmp_socket = self._connect("qmp")
        self.qmp_file = self.qmp_socket.makefile("rw")
        self.qmp_file.readline()
        self.qmp("qmp_capabilities")
        self.serial_socket = self._connect("serial")
        self.serial_lock = threading.Lock()
        threading.Thread(target=self._read_serial, daemon=True).start()
        self.qmp("cont")
        self.powered_on = time.monotonic()

    def power_cut(self):
        """The power goes: qemu ends at once, nothing is shut down or synced."""
        try:
            self.qmp("quit")
        except (OSError, ValueError):
            pass
        self._reap()

    def power_off(self):
        self.power_cut()

    def _reap(self):
        if self.process is not None:
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def _socket(self, name):
        return os.path.join(self.work, "%s-%s.sock" % (self.name, name))

    def _connect(self, name):
        path = self._socket(name)
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)

        def connected():
            try:
                sock.connect(path)
                return True
            except (FileNotFoundError, ConnectionRefusedError):
                if self.process.poll() is not None:
                    raise AssertionError("qemu ended with status %d" % self.process.returncode)
                return False
        wait_until("qemu's %s socket" % name, 30, connected, 0.05)
        return sock

    def since_power_on(self):
        return time.monotonic() - self.powered_on

    # -- QMP -----------------------------------------------------------------

    def qmp(self, command, **arguments):
        self.qmp_file.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
        self.qmp_file.flush()
        while True:
            line = self.qmp_file.readline()
            if not line:
                raise OSError("QMP closed")
            reply = json.loads(line)
            if "error" in reply:
                raise AssertionError("QMP %s: %s" % (command, reply["error"]))
            if "return" in reply:
                return reply["return"]

    def screendump(self, path):
        self.qmp("screendump", filename=path)
        return path

    def pointer(self, x, y, width, height, down=None):
        """The tablet at display pixel (x, y) of a width x height display, the left
        button pressed or released when down is given."""
        events = [{"type": "abs", "data": {"axis": "x", "value": int(x * 32768 / width)}},
                  {"type": "abs", "data": {"axis": "y", "value": int(y * 32768 / height)}}]
        if down is not None:
            events.append({"type": "btn", "data": {"down": down, "button": "left"}})
        self.qmp("input-send-event", events=events)

    def click(self, x, y, width, height, hold=0.1):
        self.pointer(x, y, width, height)
        time.sleep(0.05)
        self.pointer(x, y, width, height, down=True)
        time.sleep(hold)
        self.pointer(x, y, width, height, down=False)

    def key(self, name):
        key = {"type": "qcode", "data": QCODES.get(name, name)}
        for down in (True, False):
            self.qmp("input-send-event",
                     events=[{"type": "key", "data": {"down": down, "key": key}}])
            time.sleep(0.05)

    # -- serial console --------------------------------------------------------

    def _read_serial(self):
        while True:
            try:
                data = self.serial_socket.recv(4096)
            except OSError:
                return
            if not data:
                return
            text = data.decode("utf-8", "replace")
            with self.serial_lock:
                self.serial_text += text
            self.log.write(text.encode())
            self.log.flush()

    def serial_since(self, start):
        with self.serial_lock:
            return self.serial_text[start:]

    def wait_serial(self, pattern, timeout, start=0):
        regex = re.compile(pattern)
        return wait_until("%r on the serial console" % pattern, timeout,
                          lambda: regex.search(self.serial_since(start)))

    def wait_for_progress(self, timeout):
        """Waits for systemd's first words on the serial console; a guest that qemu
        stopped (KVM's emulation failures do) never says them."""
        def progressed():
            if self.qmp("query-status")["status"] in ("internal-error", "guest-panicked"):
                raise Timeout("qemu stopped the guest")
            return re.search(r"Welcome to|\[  OK  \]", self.serial_since(0))
        wait_until("the guest's first boot messages", timeout, progressed)

    def type(self, text):
        self.serial_socket.sendall(text.encode())

    def login(self, timeout):
        """Root logged in on the serial console, if not yet."""
        if self.logged_in:
            return
        self.wait_serial(r"login: $", timeout)
        self.type("root\n")
        self.wait_serial(r"Password: $", 30, len(self.serial_text) - 20)
        start = len(self.serial_text)
        self.type(PASSWORD + "\n")
        self.wait_serial(r"# $", 30, start)
        # A quiet shell: no echo, no prompt, no pager, no colours. The shell is
        # ready when it prints the word, which its echo of the command does not hold.
        start = len(self.serial_text)
        self.type("stty -echo cols 200; PS1=; export SYSTEMD_PAGER= SYSTEMD_COLORS=0 TERM=dumb; "
                  "printf '@@%s@@\\n' quiet\n")
        self.wait_serial(r"@@quiet@@", 30, start)
        self.logged_in = True

    def shell(self, command, timeout=60, check=True):
        """Runs command in the root shell on the serial console; returns what it
        printed and its exit status."""
        start = len(self.serial_text)
        self.type("%s; echo \"@@status=$?@@\"\n" % command)
        match = self.wait_serial(r"@@status=(\d+)@@", timeout, start)
        output = self.serial_since(start)[:match.start()]
        status = int(match.group(1))
        if check and status != 0:
            raise AssertionError("%r ended with status %d: %s" % (command, status, output))
        return output.replace("\r", ""), status
