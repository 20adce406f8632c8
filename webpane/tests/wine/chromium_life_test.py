"""Chromium's life tied to the host's, the switches "setting.ini" gives it, and its DevTools
reachable only over the private pipe.

    chromium_life_test.py <bin folder>

Each case copies webhost.exe, Webpane.dll and cefsimple.exe into a folder of its own (so its
"setting.ini" is beside the executable), starts the host, reads Chromium's real command line
and open descriptors from /proc, checks that none of Chromium's processes listens on a TCP
port, ends the host one way or another and checks that no Chromium and no FIFO stays behind.
"""
import glob
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WINE = os.path.join(HERE, "..", "..", "..", "scripts", "wine-run")
GPU_OFF = ["--disable-gpu", "--disable-gpu-compositing"]
ALWAYS = ["--off-screen-rendering-enabled", "--background-color=black"]

# (GPU value in setting.ini or None for no file, how the host ends)
CASES = [
    (None, "shutdown"),
    ("1", "abrupt"),   # TerminateProcess on itself, as the table client leaves
    ("2", "killed"),   # SIGKILL from outside
    ("on", "shutdown"),
]


def wait_for(pred, timeout):
    end = time.time() + timeout
    while time.time() < end:
        value = pred()
        if value:
            return value
        time.sleep(0.05)
    return pred()


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def processes_using(profile):
    """Every process whose command line names the profile folder (Chromium and its children)."""
    found = []
    for path in glob.glob("/proc/[0-9]*/cmdline"):
        try:
            with open(path, "rb") as f:
                if profile.encode() in f.read():
                    found.append(int(path.split("/")[2]))
        except OSError:
            pass
    return [p for p in found if alive(p)]


def descendants(pid):
    """pid and every process below it."""
    parents = {}
    for path in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(path) as f:
                parents[int(path.split("/")[2])] = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo += [c for c, parent in parents.items() if parent == p]
    return found


def listening_sockets(pid):
    """The TCP sockets in listening state among pid's open descriptors, as "address:port"."""
    listening = {}
    for table in ("tcp", "tcp6"):
        try:
            with open("/proc/%d/net/%s" % (pid, table)) as f:
                for line in f.readlines()[1:]:
                    fields = line.split()
                    if fields[3] == "0A":  # TCP_LISTEN
                        listening[fields[9]] = fields[1]
        except OSError:
            pass
    found = []
    for fd in glob.glob("/proc/%d/fd/*" % pid):
        try:
            target = os.readlink(fd)
        except OSError:
            continue
        if target.startswith("socket:[") and target[8:-1] in listening:
            found.append(listening[target[8:-1]])
    return found


def check_reader_sees_listeners():
    """The socket table reading finds a listening socket of this very process."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(1)
    try:
        return ["the listening-socket check does not see a listener"] if not listening_sockets(os.getpid()) else []
    finally:
        s.close()


def fd_target(pid, fd):
    try:
        return os.readlink("/proc/%d/fd/%d" % (pid, fd))
    except OSError:
        return None


def check_private_pipe(profile, pid):
    """While the pane is up: no listening port in Chromium's processes, its descriptors 3 and 4
    on the FIFOs, their folder private."""
    errors = []
    pipe = os.path.join(profile, "devtools")
    mode = os.stat(pipe).st_mode
    if stat.S_IMODE(mode) != 0o700:
        errors.append("FIFO folder mode %o" % stat.S_IMODE(mode))
    # Children come up after the browser process: look once the page's renderer is there. The
    # shell that starts Chromium opens the FIFOs only when the host opens its ends, so the
    # descriptors are read after that too.
    wait_for(lambda: len(descendants(pid)) >= 3, 10)
    for fd, name in ((3, "in"), (4, "out")):
        target = wait_for(lambda: fd_target(pid, fd) == os.path.join(pipe, name) and fd_target(pid, fd), 10)
        if not target:
            target = fd_target(pid, fd)
        if target != os.path.join(pipe, name) or not stat.S_ISFIFO(os.stat(target).st_mode):
            errors.append("Chromium's descriptor %d is %s, not the FIFO %s" % (fd, target, name))
    procs = descendants(pid)
    for p in procs:
        ports = listening_sockets(p)
        if ports:
            errors.append("Chromium process %d listens on %s" % (p, ports))
    print("%d Chromium processes, none listening" % len(procs) if not errors else "pipe check failed")
    return errors


def run_case(bindir, gpu, ending):
    work = tempfile.mkdtemp(prefix="webpane-life-")
    try:
        for name in ("webhost.exe", "Webpane.dll", "cefsimple.exe"):
            shutil.copy(os.path.join(bindir, name), work)
        if gpu is not None:
            with open(os.path.join(work, "setting.ini"), "w") as f:
                f.write("[Settings]\r\nGPU=%s\r\n" % gpu)
        temp = os.path.join(work, "tmp")
        os.mkdir(temp)
        args = [WINE, os.path.join(work, "webhost.exe"), "about:blank", "--temp=Z:" + temp.replace("/", "\\")]
        if ending == "shutdown":
            args.append("--seconds=3")
        elif ending == "abrupt":
            args += ["--seconds=3", "--abrupt"]
        host = subprocess.Popen(args, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        pidfile = wait_for(lambda: glob.glob(os.path.join(temp, "webpane-*", "chromium.pid")), 20)
        if not pidfile:
            host.kill()
            return ["no Chromium started (GPU=%s)" % gpu]
        profile = os.path.dirname(pidfile[0])
        with open(pidfile[0]) as f:
            pid = int(wait_for(lambda: open(pidfile[0]).read().strip(), 5))
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            cmdline = [a.decode() for a in f.read().split(b"\0") if a]
        errors = []
        expected = (GPU_OFF if gpu == "1" else []) + ALWAYS
        present = [a for a in cmdline if a in GPU_OFF + ALWAYS]
        if present != expected:
            errors.append("GPU=%s: switches %s, expected %s" % (gpu, present, expected))
        if [a for a in cmdline if a.startswith("--remote-debugging-port")] or "--remote-debugging-pipe" not in cmdline:
            errors.append("DevTools not on the pipe: %s" % cmdline)
        errors += check_private_pipe(profile, pid)

        if ending == "killed":
            time.sleep(1.5)
            os.kill(host.pid, signal.SIGKILL)
        try:
            host.wait(timeout=30)
        except subprocess.TimeoutExpired:
            host.kill()
            errors.append("host did not end")
        started = time.time()
        if not wait_for(lambda: not processes_using(profile), 10):
            errors.append("%s: Chromium processes %s still running" % (ending, processes_using(profile)))
            for p in processes_using(profile):
                os.kill(p, signal.SIGKILL)
        elif not wait_for(lambda: not os.path.exists(profile), 5):
            errors.append("%s: profile folder left behind%s" % (
                ending, " with its FIFOs" if os.path.exists(os.path.join(profile, "devtools")) else ""))
        else:
            print("GPU=%s, host %s: Chromium gone %.1f s after the host" % (gpu, ending, time.time() - started))
        return errors
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    bindir = sys.argv[1]
    errors = check_reader_sees_listeners()
    for gpu, ending in CASES:
        errors += run_case(bindir, gpu, ending)
    for e in errors:
        print("FAIL:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
