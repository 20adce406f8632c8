"""Figures of the pane under Wine, next to Chromium alone started headless from a Linux shell.

    run_bench.py <bin folder>

Prints: start-up to the first painted page, address to painted page, frames a second of an
animated page, CPU of the pane's processes meanwhile and their memory (proportional set size).
"""
import base64
import glob
import json
import os
import socket
import struct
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
         "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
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
    """Just enough WebSocket and DevTools for the comparison run."""

    def __init__(self, port, path):
        self.sock = socket.create_connection(("127.0.0.1", port))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           % (path, port, key)).encode())
        self.buf = b""
        while b"\r\n\r\n" not in self.buf:
            self.buf += self.sock.recv(4096)
        self.buf = self.buf.split(b"\r\n\r\n", 1)[1]
        self.next_id = 1

    def send(self, method, params=None, session=None):
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.next_id += 1
        data = json.dumps(msg).encode()
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0xFE]) + struct.pack(">H", n)
                                if n < 65536 else bytes([0xFF]) + struct.pack(">Q", n))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        return msg["id"]

    def _need(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise EOFError
            self.buf += chunk

    def receive(self):
        message = b""
        while True:
            self._need(2)
            fin, n = self.buf[0] & 0x80, self.buf[1] & 0x7F
            pos = 2
            if n == 126:
                self._need(4)
                n = struct.unpack(">H", self.buf[2:4])[0]
                pos = 4
            elif n == 127:
                self._need(10)
                n = struct.unpack(">Q", self.buf[2:10])[0]
                pos = 10
            self._need(pos + n)
            message += self.buf[pos:pos + n]
            self.buf = self.buf[pos + n:]
            if fin:
                return json.loads(message)

    def call(self, method, params=None, session=None):
        want = self.send(method, params, session)
        while True:
            m = self.receive()
            if m.get("id") == want:
                return m.get("result", {})


def anchor(base):
    """Chromium alone: start, screencast the same pages, same figures."""
    profile = tempfile.mkdtemp(prefix="webpane-anchor-")
    t0 = time.time()
    proc = subprocess.Popen([CHROMIUM] + FLAGS + ["--user-data-dir=" + profile, "about:blank"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        while not os.path.exists(port_file) or open(port_file).read().count("\n") < 1:
            time.sleep(0.01)
        port, path = open(port_file).read().split("\n")[:2]
        dt = DevTools(int(port), path)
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
