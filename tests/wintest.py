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


def stand_in_browser(work, env):
    """Wine hands "open" of a web address to winebrowser, which runs xdg-open from PATH: puts a
    stand-in first on env's PATH that appends each address to a file in `work` instead of
    opening anything. Returns that file's Linux path."""
    bindir = os.path.join(work, "bin")
    os.mkdir(bindir)
    opened = os.path.join(work, "opened.txt")
    with open(os.path.join(bindir, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % opened)
    os.chmod(os.path.join(bindir, "xdg-open"), 0o755)
    env["PATH"] = bindir + os.pathsep + env.get("PATH", "")
    return opened


# Output goes to files, never pipes: a Wine helper process (explorer, services) started on
# demand inherits the output handles of whoever triggered it and would hold a pipe open.
class Started:
    """A Windows program running in the background; its output collects in a file."""

    def __init__(self, args, cwd=None, env=None):
        self.out = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([WINE_RUN] + list(args), cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=self.out, stderr=subprocess.DEVNULL,
                                     env=dict(os.environ, **env) if env else None)

    def poll(self):
        return self.proc.poll()

    def output(self):
        self.out.seek(0)
        return self.out.read().decode("gbk", "replace")

    def wait_output(self, pattern, timeout=30):
        """Waits until the output matches the regular expression; returns the match or None."""
        end = time.time() + timeout
        while time.time() < end:
            m = re.search(pattern, self.output())
            if m:
                return m
            if self.proc.poll() is not None:
                return re.search(pattern, self.output())
            time.sleep(0.05)
        return None

    def finish(self, timeout=60):
        self.proc.wait(timeout=timeout)
        return self.proc.returncode, self.output()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def start(args, cwd=None, env=None):
    """env: variables added to this process's environment for the program."""
    return Started(args, cwd, env)


def start_client(folder, share, values, options=(), timeout_ms=300000, env=None):
    """The lobby stand-in starts the client in folder (a TempFolder) for the launch values with
    the given shared folder. Returns (lobby, client pid as text); the pid is known within a few
    milliseconds of the lobby reporting it, so benchmarks may take their start time then."""
    args = [os.path.join(bin_dir(), "lobby.exe"), "--share", winpath(share), "--timeout", str(timeout_ms)]
    args += list(options) + ["--", winpath(folder.file("Tessaro.exe"))] + list(values)
    lobby = start(args, cwd=folder.path, env=env)
    end = time.time() + 30
    while time.time() < end:
        m = re.search(r"\(pid (\d+)\)", lobby.output())
        if m:
            return lobby, m.group(1)
        if lobby.poll() is not None:
            break
        time.sleep(0.005)
    raise AssertionError("the lobby did not start the client:\n" + lobby.output())


def client_log(folder):
    """The client's log in folder (GBK), or "" before it has one."""
    path = folder.file("Mahjong.log")
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return f.read().decode("gbk", "replace")


class Result:
    def __init__(self, returncode, stdout):
        self.returncode, self.stdout = returncode, stdout


def run(args, cwd=None, timeout=60):
    with tempfile.TemporaryFile() as out:
        p = subprocess.run([WINE_RUN] + list(args), cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                           stderr=subprocess.DEVNULL, timeout=timeout)
        out.seek(0)
        return Result(p.returncode, out.read())


def probe(*args, timeout=30):
    """Runs winprobe; returns (exit code, lines decoded from the ANSI code page)."""
    r = run([os.path.join(bin_dir(), "winprobe.exe")] + [str(a) for a in args], timeout=timeout)
    return r.returncode, r.stdout.decode("gbk", "replace").splitlines()


def wait_window(timeout_ms=15000, **filters):
    args = ["wait", "--timeout", timeout_ms]
    for k, v in filters.items():
        args += ["--" + k] if v is True else ["--" + k, v]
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
