"""The client on screen under Wine and Xvfb: Tessaro.exe started by the lobby stand-in shows its
themed frame with the game page painted by Chromium, the page receives the filled address, and
the frame's buttons answer. A second screen, taller, gives the larger frame sizes."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import wintest  # noqa: E402
import table_peer  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "gamepage"))
from gamepage_server import TicketService  # noqa: E402

SERVER = os.path.join(HERE, "..", "..", "tools", "gamepage", "gamepage_server.py")
FRAME = {"class": "TessaroMainFrame"}
CAPTION_BAND = 28
# user name with a space, Chinese characters and the four kept marks; room with a space
VALUES = ["1", "张 三-._~", "玩家甲", "东风 房间", "65535", "roomtext", "127.0.0.1", "6000", "long",
          "127.0.0.1", "7000", "extra", "12"]


def cream_pixels_on_screen(x, y, w, h):
    """Pixels of the sample page's tile colour in a rectangle of the screen (counted by
    ImageMagick from the screen's raw pixels: no picture file written and read back)."""
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8", "rgb:-"],
                         capture_output=True).stdout
    if len(raw) < w * h * 3:
        return 0
    out = subprocess.run(["convert", "-size", "%dx%d" % (w, h), "-depth", "8", "rgb:-", "-fuzz", "8%",
                          "-fill", "black", "+opaque", "#f6efdb", "-fill", "white", "-opaque", "#f6efdb",
                          "-format", "%[fx:round(mean*w*h)]", "info:"], input=raw[:w * h * 3], capture_output=True)
    return int(out.stdout.decode().strip() or 0)


class GamePage:
    """The sample game page served on loopback; what each visit's address carried."""

    def __init__(self, folder):
        self.report = os.path.join(folder, "report.txt")
        self.proc = subprocess.Popen([sys.executable, SERVER, "--report", self.report], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.port = int(re.search(r"serving on (\d+)", self.proc.stdout.readline()).group(1))

    def visits(self, timeout=90):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(self.report):
                with open(self.report) as f:
                    lines = [l.strip() for l in f if l.strip()]
                if lines:
                    return lines
            time.sleep(0.2)
        return []

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class ClientRun:
    """A program folder with the client, its resource library and theme, a shared folder whose
    language file points the game page at our server, and the lobby that starts it all."""

    def __init__(self):
        self.dir = wintest.TempFolder()
        self.dir.copy_in("Tessaro.exe", "Webpane.dll", "cefsimple.exe", "codecvt.dll", "RXTessaroMobile_Res.dll",
                         "default.thm", "RXTessaroMobile.ini")
        shutil.copytree(os.path.join(wintest.bin_dir(), "default"), self.dir.file("default"))
        self.page = GamePage(self.dir.path)
        self.tickets = TicketService(b"TK-9f3A")
        share = os.path.join(os.path.dirname(wintest.bin_dir()), "share")
        self.share = self.dir.file("share")
        os.makedirs(self.share)
        with open(os.path.join(share, "LangRsc.ini"), "rb") as f:
            text = f.read().replace(b"127.0.0.1:18730", b"127.0.0.1:%d" % self.page.port)
        # The first of two addresses is asked.
        text = text.replace(b"=127.0.0.1,127.0.0.2", b"=%s,127.0.0.2" % self.tickets.address.encode())
        with open(os.path.join(self.share, "LangRsc.ini"), "wb") as f:
            f.write(text)
        shutil.copytree(os.path.join(share, "odctrls"), os.path.join(self.share, "odctrls"))  # the control skin
        self.lobby = None
        self.pid = None
        self.table = table_peer.seated(name=VALUES[1])  # the room server grants the login

    def start(self, values, *options):
        values = list(values)
        values[7] = str(self.table.port)
        self.lobby, self.pid = wintest.start_client(self.dir, self.share, values, options)

    def frame(self, timeout_ms=60000):
        lines = wintest.wait_window(timeout_ms=timeout_ms, pid=self.pid, visible=True, **FRAME)
        if not lines:
            return None
        f = lines[0].split()
        return {"x": int(f[3]), "y": int(f[4]), "w": int(f[5]), "h": int(f[6])}

    def wait_size(self, w, h, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            f = self.frame(timeout_ms=2000)
            if f and (f["w"], f["h"]) == (w, h):
                return f
            time.sleep(0.2)
        return self.frame(timeout_ms=2000)

    def shape(self, *points):
        args = ["shape", "--pid", self.pid, "--class", FRAME["class"]]
        for x, y in points:
            args += ["--at", "%d,%d" % (x, y)]
        code, lines = wintest.probe(*args)
        return lines

    def click(self, button_id):
        return wintest.probe("click", "--pid", self.pid, "--class", FRAME["class"], "--id", button_id)[0] == 0

    def page_painted(self, frame, timeout=90):
        """Polls the screen until the pane shows the page's tiles; returns the count seen last."""
        end = time.time() + timeout
        count = 0
        while time.time() < end:
            count = cream_pixels_on_screen(frame["x"], frame["y"] + CAPTION_BAND, frame["w"], frame["h"] - CAPTION_BAND)
            if count > 5000:
                break
            time.sleep(0.5)
        return count

    def log(self):
        return wintest.client_log(self.dir)

    def close(self):
        if self.lobby and self.lobby.poll() is None and self.pid:
            table_peer.close_client(self.pid, lambda: self.lobby.poll() is None)
            try:
                self.lobby.finish(30)
            except subprocess.TimeoutExpired:
                wintest.probe("kill", "--pid", self.pid)
        if self.lobby:
            self.lobby.kill()
        self.page.stop()
        self.tickets.stop()
        self.table.stop()
        self.dir.cleanup()


def corners_cut(test, run, frame):
    w, h = frame["w"], frame["h"]
    lines = run.shape((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1), (w // 2, 0), (w // 2, h // 2))
    test.assertRegex(lines[0], r"^iconic 0 region [1-9]\d* 0 0 %d %d$" % (w, h))
    test.assertEqual(["out"] * 4 + ["in"] * 2, [l.split()[1] for l in lines[1:]], lines)


class FrameOnTheSessionScreen(unittest.TestCase):
    """The session's screen is 1024 pixels high: the design size, 1024 x 768."""

    def setUp(self):
        self.run_ = ClientRun()

    def tearDown(self):
        self.run_.close()

    def test_frame_shows_the_game_page_that_received_the_filled_address(self):
        run = self.run_
        run.start(VALUES, "--sex", "2", "--ticket", "LOBBY-7")
        frame = run.frame()
        self.assertIsNotNone(frame, "no main frame\n" + run.log())
        self.assertEqual((1024, 768), (frame["w"], frame["h"]))
        corners_cut(self, run, frame)

        visits = run.page.visits()
        self.assertTrue(visits, "the page never reported\n" + run.log())
        got = dict(kv.split("=", 1) for kv in visits[0].split("&"))
        self.assertEqual({
            "user": "%E5%BC%A0+%E4%B8%89-._~", "ticket": "TK-9f3A", "ip": "127.0.0.1",
            "room": "%E4%B8%9C%E9%A3%8E+%E6%88%BF%E9%97%B4", "port": str(run.table.port), "table": "65535",
            "seat": "0", "sex": "2", "cpu": got.get("cpu")}, got)
        self.assertIn(got["cpu"], ("0", "1"))
        self.assertEqual("张 三-._~", urllib.parse.parse_qs(visits[0])["user"][0])
        # The ticket was asked for with the player's name and the lobby's ticket.
        self.assertEqual([(0x65B, 148, "张 三-._~".encode("gbk"), b"LOBBY-7")], run.tickets.requests)

        self.assertGreater(run.page_painted(frame), 5000, "the game page is not on the screen")
        log = run.log()
        self.assertIn("【浏览器尺寸】 Width:1024, Height:740", log)
        self.assertIn("【浏览器位置】 left:0, top:28, Width:1024, Height:740", log)
        self.assertIn("g_Webpane LoadURL url:http://127.0.0.1:%d/table.html?user=%%E5%%BC%%A0" % run.page.port, log)

    def test_buttons_answer_toggle_keeps_the_design_size_and_minimise_iconises(self):
        run = self.run_
        run.start(VALUES)
        frame = run.frame()
        self.assertIsNotNone(frame, "no main frame\n" + run.log())
        self.assertTrue(run.click(173))  # size toggle: the screen allows no larger size
        end = time.time() + 20
        while "nWidth:1024, nHeight:768" not in run.log() and time.time() < end:
            time.sleep(0.2)
        self.assertIn("【屏幕尺寸】 nWidth:1024, nHeight:768", run.log())
        self.assertEqual((1024, 768), (run.frame()["w"], run.frame()["h"]))
        self.assertTrue(run.click(174))  # minimise
        end = time.time() + 20
        while not run.shape()[0].startswith("iconic 1") and time.time() < end:
            time.sleep(0.2)
        self.assertTrue(run.shape()[0].startswith("iconic 1"))
        # The close button's command (the frame is minimised: sent, not clicked) leaves the table.
        wintest.probe("press", "--pid", run.pid, "--class", FRAME["class"], "--id", 175)
        self.assertTrue(table_peer.confirm_exit(run.pid), "no exit confirmation")
        code, out = run.lobby.finish(30)
        self.assertIn("exit code 0", out)


class TallScreen:
    """Its own Xvfb screen of the given size and its own Wine prefix (a linked copy of the
    project's), so that Windows sees that screen size."""

    def __init__(self, size):
        n = 150
        while os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            n += 1
        self.xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.prefix = tempfile.mkdtemp(prefix="tess-tall-prefix-")
        source = os.environ.get("WINEPREFIX", os.path.join(wintest.ROOT, "build", "wineprefix"))
        subprocess.run(["cp", "-al", source + "/.", self.prefix], check=True)
        for reg in ("system.reg", "user.reg", "userdef.reg"):  # written by Wine: never shared
            subprocess.run(["cp", "--remove-destination", os.path.join(source, reg), self.prefix], check=True)
        self.saved = {k: os.environ.get(k) for k in ("DISPLAY", "WINEPREFIX")}
        os.environ["DISPLAY"] = ":%d" % n
        os.environ["WINEPREFIX"] = self.prefix
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.05)
        wintest.run(["cmd", "/c", "exit"], timeout=120)

    def close(self):
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        for k, v in self.saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.prefix, ignore_errors=True)


class FrameOnATallScreen(unittest.TestCase):
    def test_larger_sizes_toggle_down_and_back_keeping_shape_and_page(self):
        for screen, size in (("1600x1200", (1536, 1138)), ("2100x1600", (2048, 1508))):
            with self.subTest(screen=screen):
                tall = TallScreen(screen)
                run = ClientRun()
                try:
                    values = list(VALUES)
                    values[0] = "5"  # a watching seat: 4 on the page
                    run.start(values)
                    frame = run.frame()
                    self.assertIsNotNone(frame, "no main frame\n" + run.log())
                    self.assertEqual(size, (frame["w"], frame["h"]))
                    corners_cut(self, run, frame)
                    visits = run.page.visits()
                    self.assertIn("&seat=4&", visits[0] if visits else "", run.log())
                    self.assertGreater(run.page_painted(frame), 5000, "the game page is not on the screen")
                    w, h = size
                    self.assertIn("【浏览器位置】 left:0, top:28, Width:%d, Height:%d" % (w, h - 28), run.log())

                    self.assertTrue(run.click(173))  # down to the design size
                    small = run.wait_size(1024, 768)
                    self.assertEqual((1024, 768), (small["w"], small["h"]))
                    corners_cut(self, run, small)
                    self.assertIn("Width:1024, Height:768 nScreenWidth:%s, nScreenHeight:%s"
                                  % tuple(screen.split("x")), run.log())
                    self.assertIn("【浏览器位置】 left:0, top:28, Width:1024, Height:740", run.log())

                    self.assertTrue(run.click(173))  # and back up
                    large = run.wait_size(w, h)
                    self.assertEqual(size, (large["w"], large["h"]))
                    corners_cut(self, run, large)
                    self.assertIn("【屏幕尺寸】 nWidth:%d, nHeight:%d" % size, run.log())
                finally:
                    run.close()
                    tall.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
