"""Figures of the pane under Wine, next to Chromium alone started headless from a Linux shell.

    run_bench.py <bin folder>

Prints: start-up to the first painted page, address to painted page, frames a second of an
animated page, CPU of the pane's processes meanwhile and their memory (proportional set size).
"""
import fcntl
import glob
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wine"))
import pane_server  # noqa: E402

WINE = os.path.join(HERE, "..", "..", "scripts", "wine-run")
CHROMIUM = "/usr/lib/chromium/chromium"
FLAGS = ["--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-extensions", "--disable-popup-blocking", "--mute-audio", "--hide-scrollbars",
         "--remote-debugging-pipe",
         "--off-screen-rendering-enabled", "--background-color=black"]
TICK = os.sysconf("SC_CLK_TCK")


def pids_with(text):
    found = []
    for path in glob.glob("/proc/[0-9]*/cmdline"):
        try:
            with open(path, "rb") as f:
                if text.encode() in f.read():
                    found.append(int(path.split("/")[2]))
        except OSError:
            pass
    return found


def cpu_seconds(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/stat" % p) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total / TICK


def pss_mb(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


class DevTools:
    """Just enough of DevTools over Chromium's pipe (descriptors 3 and 4) for the comparison run."""

    def __init__(self, to_chromium, from_chromium):
        self.to = to_chromium
        self.src = from_chromium
        self.buf = b""
        self.next_id = 1

    def send(self, method, params=None, session=None):
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.next_id += 1
        os.write(self.to, json.dumps(msg).encode() + b"\0")
        return msg["id"]

    def receive(self):
        while b"\0" not in self.buf:
            chunk = os.read(self.src, 1 << 16)
            if not chunk:
                raise EOFError
            self.buf += chunk
        message, self.buf = self.buf.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        want = self.send(method, params, session)
        while True:
            m = self.receive()
            if m.get("id") == want:
                return m.get("result", {})


def high_fd(fd):
    """fd moved clear of 3 and 4 yet below 10, the highest /bin/sh redirects."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD, 5)
    os.close(fd)
    if moved > 9:
        raise RuntimeError("no free descriptor below 10 for the pipe")
    return moved


def anchor(base):
    """Chromium alone: start, screencast the same pages, same figures."""
    profile = tempfile.mkdtemp(prefix="webpane-anchor-")
    t0 = time.time()
    # As the pane starts it: through /bin/sh, the pipe's ends on descriptors 3 and 4.
    cmd_r, cmd_w = os.pipe()
    out_r, out_w = os.pipe()
    cmd_r, out_w = high_fd(cmd_r), high_fd(out_w)
    proc = subprocess.Popen(["/bin/sh", "-c", 'exec "$@" 3<&%d 4>&%d %d<&- %d>&-' % (cmd_r, out_w, cmd_r, out_w),
                             "sh", CHROMIUM] + FLAGS + ["--user-data-dir=" + profile, "about:blank"],
                            pass_fds=(cmd_r, out_w), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(cmd_r)
    os.close(out_w)
    try:
        dt = DevTools(cmd_w, out_r)
        target = dt.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = dt.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        dt.call("Page.enable", session=session)
        dt.call("Emulation.setDeviceMetricsOverride",
                {"width": 800, "height": 600, "deviceScaleFactor": 1, "mobile": False}, session)
        dt.call("Page.startScreencast", {"format": "jpeg", "quality": 85, "maxWidth": 800, "maxHeight": 600}, session)

        def frames_until_loaded(url):
            """Navigates; time until the first frame after the page's load event."""
            start = time.time()
            dt.send("Page.navigate", {"url": url}, session)
            loaded = False
            while True:
                m = dt.receive()
                if m.get("method") == "Page.loadEventFired":
                    loaded = True
                elif m.get("method") == "Page.screencastFrame":
                    dt.send("Page.screencastFrameAck", {"sessionId": m["params"]["sessionId"]}, session)
                    if loaded:
                        return (time.time() - start) * 1000

        frames_until_loaded(base + "/color?c=ff8000")
        print("anchor first_page_frame_ms %.0f" % ((time.time() - t0) * 1000))
        loads = sorted(frames_until_loaded(base + "/color?c=00c000&i=%d" % i) for i in range(10))
        print("anchor navigate_to_frame_ms median %.0f min %.0f max %.0f" % (loads[5], loads[0], loads[-1]))
        dt.send("Page.navigate", {"url": base + "/anim"}, session)
        end = time.time() + 1.5
        pids = None
        frames = 0
        while True:
            m = dt.receive()
            if m.get("method") == "Page.screencastFrame":
                dt.send("Page.screencastFrameAck", {"sessionId": m["params"]["sessionId"]}, session)
                if pids is not None:
                    frames += 1
            if pids is None and time.time() > end:
                pids = pids_with(profile)
                cpu0, a0 = cpu_seconds(pids), time.time()
                end = a0 + 5
            elif pids is not None and time.time() > end:
                break
        secs = time.time() - a0
        print("anchor anim fps %.1f cpu %.0f%% (of one core) pss %.0f MB"
              % (frames / secs, 100 * (cpu_seconds(pids) - cpu0) / secs, pss_mb(pids)))
    finally:
        os.close(cmd_w)
        os.close(out_r)
        proc.terminate()
        proc.wait()
        subprocess.call(["rm", "-rf", profile])


def pane(bindir, base):
    work = tempfile.mkdtemp(prefix="webpane-bench-")
    env = dict(os.environ, WEBPANE_TEST_BASE=base, WEBPANE_BENCH_TEMP="Z:" + work.replace("/", "\\"))
    host = subprocess.Popen([WINE, os.path.join(bindir, "webpane_bench.exe")], cwd=bindir, env=env,
                            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    pids, cpu0, a0 = [], 0, 0
    for line in host.stdout:
        line = line.strip()
        if line == "anim-begin":
            profile = glob.glob(os.path.join(work, "webpane-*"))[0]
            pids = pids_with(profile) + [host.pid]
            cpu0, a0 = cpu_seconds(pids), time.time()
        elif line.startswith("anim-end"):
            secs = time.time() - a0
            print("pane anim" + line[len("anim-end"):] + " cpu %.0f%% (of one core) pss %.0f MB (Chromium and the Wine host)"
                  % (100 * (cpu_seconds(pids) - cpu0) / secs, pss_mb(pids)))
            print("pane host alone: pss %.0f MB" % pss_mb([host.pid]))
        else:
            print("pane " + line)
    host.wait()
    # The launcher's watchdog removes the profile folder once Chromium has ended.
    end = time.time() + 10
    while glob.glob(os.path.join(work, "webpane-*")) and time.time() < end:
        time.sleep(0.1)
    subprocess.call(["rm", "-rf", work])


def main():
    server = pane_server.serve()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    pane(os.path.abspath(sys.argv[1]), base)
    anchor(base)
    server.shutdown()


if __name__ == "__main__":
    main()
