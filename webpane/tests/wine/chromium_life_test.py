"""Chromium's life tied to the host's, and the switches "setting.ini" gives it.

    chromium_life_test.py <bin folder>

Each case copies webhost.exe, Webpane.dll and cefsimple.exe into a folder of its own (so its
"setting.ini" is beside the executable), starts the host, reads Chromium's real command line
from /proc, ends the host one way or another and checks that no Chromium stays behind.
"""
import glob
import os
import shutil
import signal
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
            errors.append("%s: profile folder left behind" % ending)
        else:
            print("GPU=%s, host %s: Chromium gone %.1f s after the host" % (gpu, ending, time.time() - started))
        return errors
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    bindir = sys.argv[1]
    errors = []
    for gpu, ending in CASES:
        errors += run_case(bindir, gpu, ending)
    for e in errors:
        print("FAIL:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
