"""Debian's Chromium alone, started headless from a Linux shell the way the pane starts it
(its DevTools pipe on descriptors 3 and 4), with one page target screencasting: the anchor the
pane's and the client's benchmarks put their figures next to.

    with ChromiumAlone(800, 600) as c:   # c.t0: when the process was started
        ms = c.frame_after_load(url)     # navigate; ms until the first frame after the load event
"""
import fcntl
import json
import os
import subprocess
import tempfile
import time

CHROMIUM = "/usr/lib/chromium/chromium"
FLAGS = ["--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-extensions", "--disable-popup-blocking", "--mute-audio", "--hide-scrollbars",
         "--remote-debugging-pipe",
         "--off-screen-rendering-enabled", "--background-color=black"]


class DevTools:
    """Just enough of DevTools over Chromium's pipe for the comparison runs."""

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


def _clear_of_3_and_4(fd):
    """fd moved to 5 or above; below 10 where free, which /bin/sh can redirect (as the pane does)."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD, 5)
    os.close(fd)
    return moved


class ChromiumAlone:
    def __init__(self, width, height, profile_prefix="chromium-alone-"):
        self.width, self.height = width, height
        self.profile = tempfile.mkdtemp(prefix=profile_prefix)
        self.t0 = None
        self.proc = None

    def __enter__(self):
        cmd_r, cmd_w = os.pipe()
        out_r, out_w = os.pipe()
        cmd_r, out_w = _clear_of_3_and_4(cmd_r), _clear_of_3_and_4(out_w)
        # /bin/sh redirects only descriptors below 10; bash takes any.
        shell = "/bin/sh" if max(cmd_r, out_w) <= 9 else "/bin/bash"
        self.t0 = time.time()
        self.proc = subprocess.Popen([shell, "-c", 'exec "$@" 3<&%d 4>&%d %d<&- %d>&-' % (cmd_r, out_w, cmd_r, out_w),
                                      "sh", CHROMIUM] + FLAGS + ["--user-data-dir=" + self.profile, "about:blank"],
                                     pass_fds=(cmd_r, out_w), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(cmd_r)
        os.close(out_w)
        self._cmd_w, self._out_r = cmd_w, out_r
        try:
            self.dt = DevTools(cmd_w, out_r)
            target = self.dt.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            self.session = self.dt.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            self.dt.call("Page.enable", session=self.session)
            self.dt.call("Emulation.setDeviceMetricsOverride",
                         {"width": self.width, "height": self.height, "deviceScaleFactor": 1, "mobile": False},
                         self.session)
            self.dt.call("Page.startScreencast", {"format": "jpeg", "quality": 85, "maxWidth": self.width,
                                                  "maxHeight": self.height}, self.session)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def next_frame(self):
        """Waits for the next screencast frame and acknowledges it; other messages are returned as they come."""
        m = self.dt.receive()
        if m.get("method") == "Page.screencastFrame":
            self.dt.send("Page.screencastFrameAck", {"sessionId": m["params"]["sessionId"]}, self.session)
        return m

    def frame_after_load(self, url):
        """Navigates; milliseconds until the first frame after the page's load event."""
        start = time.time()
        self.dt.send("Page.navigate", {"url": url}, self.session)
        loaded = False
        while True:
            m = self.next_frame()
            if m.get("method") == "Page.loadEventFired":
                loaded = True
            elif m.get("method") == "Page.screencastFrame" and loaded:
                return (time.time() - start) * 1000

    def __exit__(self, *exc):
        os.close(self._cmd_w)
        os.close(self._out_r)
        self.proc.terminate()
        self.proc.wait()
        # Chromium's helper processes outlive it for a moment and still write into the profile.
        end = time.time() + 10
        while subprocess.call(["rm", "-rf", self.profile], stderr=subprocess.DEVNULL) != 0 and time.time() < end:
            time.sleep(0.2)
        return False
