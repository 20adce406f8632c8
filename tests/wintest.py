"""Helpers for tests that drive the Windows programs under Wine (run by ctest in build/win)."""
import os
import re
import shutil
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
PREFIX_RE = re.compile(rb"^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3} \d{4,}:\d{4,}\]")


def bin_dir():
    return os.environ.get("TESS_BIN_DIR", os.path.join(ROOT, "build", "win", "bin"))


def winpath(path):
    """The Windows name of a Linux path (Wine maps / to Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def start(args, cwd=None):
    return subprocess.Popen([WINE_RUN] + list(args), cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def run(args, cwd=None, timeout=60):
    return subprocess.run([WINE_RUN] + list(args), cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=timeout)


def probe(*args, timeout=30):
    """Runs winprobe; returns (exit code, lines decoded from the ANSI code page)."""
    r = run([os.path.join(bin_dir(), "winprobe.exe")] + [str(a) for a in args], timeout=timeout)
    return r.returncode, r.stdout.decode("gbk", "replace").splitlines()


def wait_window(timeout_ms=15000, **filters):
    args = ["wait", "--timeout", timeout_ms]
    for k, v in filters.items():
        args += ["--" + k, v]
    code, lines = probe(*args, timeout=timeout_ms / 1000 + 30)
    return lines if code == 0 else None


def window_gone(timeout_ms=10000, **filters):
    args = ["wait", "--gone", "--timeout", timeout_ms]
    for k, v in filters.items():
        args += ["--" + k, v]
    return probe(*args, timeout=timeout_ms / 1000 + 30)[0] == 0


class TempFolder:
    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tess-")

    def copy_in(self, *names):
        for n in names:
            shutil.copy(os.path.join(bin_dir(), n), self.path)

    def file(self, name):
        return os.path.join(self.path, name)

    def cleanup(self):
        shutil.rmtree(self.path, ignore_errors=True)
