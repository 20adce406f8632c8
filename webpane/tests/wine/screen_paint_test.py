"""What the pane paints reaches the screen, also while its host sleeps.

    screen_paint_test.py <bin folder>

webhost.exe shows a page that is green and turns red by itself 1.5 s later, with no timer of
its own (it sleeps in GetMessage, as a host does when nothing happens). The screen itself, read
from the X server, must show green and then red, each soon after the page drew it: under Wine a
window's new pixels go to the screen only when a thread of the process next looks for messages.
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pane_server  # noqa: E402

WINE = os.path.join(HERE, "..", "..", "..", "scripts", "wine-run")


def screen_pixel(x, y):
    raw = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                         capture_output=True).stdout
    return tuple(raw[:3]) if len(raw) >= 3 else None


def near(pixel, want):
    return pixel is not None and all(abs(a - b) <= 24 for a, b in zip(pixel, want))


def wait_for_colour(x, y, want, timeout):
    """Seconds until the screen shows want at (x, y), or None."""
    start = time.time()
    while time.time() - start < timeout:
        if near(screen_pixel(x, y), want):
            return time.time() - start
        time.sleep(0.02)
    return None


def main():
    bindir = os.path.abspath(sys.argv[1])
    server = pane_server.serve()
    url = "http://127.0.0.1:%d/recolor" % server.server_address[1]
    work = tempfile.mkdtemp(prefix="webpane-screen-")
    host = subprocess.Popen([WINE, os.path.join(bindir, "webhost.exe"), url, "--quiet", "--seconds=30",
                             "--temp=Z:" + work.replace("/", "\\")],
                            cwd=bindir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = []
    try:
        # The window stands at the screen's top left; its middle is well inside the page.
        x, y = 400, 330
        green = wait_for_colour(x, y, (0, 0xC0, 0), 20)
        if green is None:
            failures.append("the screen never showed the page's green (shows %s)" % (screen_pixel(x, y),))
        else:
            # The page turns red 1.5 s after it was drawn; nothing else happens in the host.
            red = wait_for_colour(x, y, (0xC0, 0, 0), 6)
            if red is None:
                failures.append("the page turned red but the screen still shows %s" % (screen_pixel(x, y),))
            elif red > 1.5 + 1.0:
                failures.append("red reached the screen %.2f s after green (the page changed at 1.5 s)" % red)
            else:
                print("green on screen after %.2f s, red %.2f s later" % (green, red))
    finally:
        host.terminate()
        try:
            host.wait(timeout=20)
        except subprocess.TimeoutExpired:
            host.kill()
        # The launcher's watchdog removes the profile once Chromium has ended.
        end = time.time() + 10
        while os.listdir(work) and time.time() < end:
            time.sleep(0.1)
        subprocess.call(["rm", "-rf", work])
        server.shutdown()
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
