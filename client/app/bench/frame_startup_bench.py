"""Start-up figures of the client on screen, next to Chromium alone painting the same page.

    frame_startup_bench.py [RUNS] [--chromium-only]     (starts its own Xvfb screen and a linked copy of the project's Wine prefix)

For each run, Tessaro.exe is started by the lobby stand-in (the table server stand-in grants the
login, the ticket service answers on loopback) and three moments are taken from the client's process start
(the lobby's "started" line): the main frame visible (a window probe started beforehand), and
the game page's first painted frame in the pane (the page's tiles seen on the screen, polled).
Chromium alone: Debian's Chromium started headless from a Linux shell, the same page opened,
time from its process start to the first screencast frame after the load event. Medians of RUNS.
Prints figures; not a test.
"""
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import chromium_alone  # noqa: E402
import wintest  # noqa: E402
import frame_wine_test as ft  # noqa: E402


def client_run():
    run = ft.ClientRun()
    try:
        watch = wintest.start([os.path.join(wintest.bin_dir(), "winprobe.exe"), "wait", "--class", "TessaroMainFrame",
                               "--visible", "--timeout", "60000"])
        time.sleep(1.5)  # the probe is up and polling
        values = list(ft.VALUES)
        values[7] = str(run.table.port)  # the table server stand-in grants the login
        run.lobby, run.pid = wintest.start_client(run.dir, run.share, values)
        t0 = time.time()
        watch.proc.wait(timeout=60)
        frame_s = time.time() - t0
        f = [int(v) for v in watch.output().split()[3:7]]
        page_s = None
        while time.time() - t0 < 60:
            # The hand of tiles lies in the pane's lower part.
            if ft.cream_pixels_on_screen(f[0], f[1] + f[3] * 3 // 4, f[2], f[3] // 4) > 5000:
                page_s = time.time() - t0
                break
        return frame_s, page_s
    finally:
        run.close()


def chromium_alone_once(url):
    """Process start to the first frame after the page's load event, in seconds."""
    with chromium_alone.ChromiumAlone(1024, 740, "frame-bench-chromium-") as c:
        c.frame_after_load(url)
        return time.time() - c.t0


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    if len(sys.argv) > 2 and sys.argv[2] == "--chromium-only":
        return measure_chromium(runs)
    # A screen and Wine prefix of its own: nothing else's windows in the way.
    screen = ft.TallScreen("1280x1024")
    try:
        return measure(runs)
    finally:
        screen.close()


def chromium_figures(runs):
    page = ft.GamePage(tempfile.mkdtemp(prefix="frame-bench-page-"))
    url = ("http://127.0.0.1:%d/table.html?user=%%E5%%BC%%A0+%%E4%%B8%%89&ticket=TK&ip=127.0.0.1&room=r&port=6000"
           "&table=12&seat=0&sex=1&cpu=1" % page.port)
    try:
        return [chromium_alone_once(url) for _ in range(runs)]
    finally:
        page.stop()


def measure_chromium(runs):
    alone = chromium_figures(runs)
    print("chromium alone: process start to the page's first frame: median %.2f s (min %.2f, max %.2f)"
          % (statistics.median(alone), min(alone), max(alone)))
    return 0


def measure(runs):
    frames, pages = [], []
    for i in range(runs):
        frame_s, page_s = client_run()
        frames.append(frame_s)
        if page_s is not None:
            pages.append(page_s)
        print("run %d: frame shown %.2f s, game page painted %s s" % (i + 1, frame_s,
                                                                    "%.2f" % page_s if page_s else "never"))
    alone = chromium_figures(runs)
    print("client: process start to frame shown: median %.2f s (min %.2f, max %.2f) over %d runs"
          % (statistics.median(frames), min(frames), max(frames), len(frames)))
    if pages:
        print("client: process start to game page painted: median %.2f s (min %.2f, max %.2f)"
              % (statistics.median(pages), min(pages), max(pages)))
    print("chromium alone: process start to the page's first frame: median %.2f s (min %.2f, max %.2f)"
          % (statistics.median(alone), min(alone), max(alone)))
    if pages:
        print("ratio page painted / chromium alone: %.2f" % (statistics.median(pages) / statistics.median(alone)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
