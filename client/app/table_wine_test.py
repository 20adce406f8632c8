"""Tessaro.exe at its table under Wine: started by the lobby stand-in, logged in to the table
server stand-in (tools/tablesrv), which then plays the table's events. What shows from outside:
the messages the stand-in receives, the client's windows, pressing them, its exit and its log."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import wintest  # noqa: E402
from table_peer import granted, points, server_text, start as start_server  # noqa: E402
from frame_wine_test import GamePage  # noqa: E402

FRAME = {"class": "TessaroMainFrame"}
USER = "player01"
SHARE = os.path.join(os.path.dirname(wintest.bin_dir()), "share")


def skin_colour(section, key):
    """A colour "#r#g#b" of the shared folder's control skin file."""
    current = None
    with open(os.path.join(SHARE, "odctrls", "rxTessaroMobile_skn.ini"), "rb") as f:
        for line in f.read().decode("gbk").splitlines():
            line = line.strip()
            if line.startswith("["):
                current = line.strip("[]")
            elif current == section and line.startswith(key + "="):
                return tuple(int(v) for v in line.split("=", 1)[1].strip("#").split("#"))
    raise KeyError((section, key))


def screen_pixel(x, y):
    with tempfile.TemporaryDirectory() as d:
        shot = os.path.join(d, "screen.png")
        subprocess.run(["import", "-window", "root", shot], check=True)
        out = subprocess.run(["convert", "%s[1x1+%d+%d]" % (shot, x, y), "-depth", "8", "-format",
                              "%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]", "info:"],
                             check=True, capture_output=True, text=True).stdout
    return tuple(int(v) for v in out.split(","))


def near(a, b, tolerance=12):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def origin(lines):
    """Where a window found by winprobe stands on the screen."""
    return tuple(int(v) for v in lines[0].split()[3:5])


def values(port, seat="1"):
    return [seat, USER, "text", "room one", "12", "roomtext", "127.0.0.1", str(port), "long", "127.0.0.1", "7000",
            "extra", "12"]


class Table:
    """A program folder with the client and its pictures, the table server stand-in playing a
    script, and the lobby stand-in that starts the client."""

    def __init__(self, script, share=None, env=None):
        """share: the shared folder the lobby names (the build's by default); env: variables
        the client starts with."""
        self.share = share or SHARE
        self.env = env
        self.dir = wintest.TempFolder()
        self.dir.copy_in("Tessaro.exe", "Webpane.dll", "cefsimple.exe", "codecvt.dll", "QVZip.dll",
                         "RXTessaroMobile_Res.dll", "default.thm", "RXTessaroMobile.ini")
        for folder in ("default", "theme"):
            shutil.copytree(os.path.join(wintest.bin_dir(), folder), self.dir.file(folder))
        self.server = start_server(script)
        self.lobby = None
        self.pid = None

    def start(self, seat="1"):
        self.lobby, self.pid = wintest.start_client(self.dir, self.share, values(self.server.port, seat),
                                                    timeout_ms=120000, env=self.env)
        return self

    def window(self, timeout_ms=30000, **filters):
        return wintest.wait_window(timeout_ms=timeout_ms, pid=self.pid, visible=True, **filters)

    def frame(self, timeout_ms=60000):
        return self.window(timeout_ms, **FRAME)

    def dialog(self, title, timeout_ms=15000):
        return self.window(timeout_ms, title=title, **{"class": "#32770"})

    def press(self, title, button_id):
        wintest.probe("press", "--pid", self.pid, "--class", "#32770", "--title", title, "--id", button_id)

    def click(self, title, button_id):
        """A real mouse click on the dialog's button."""
        wintest.probe("click", "--pid", self.pid, "--class", "#32770", "--title", title, "--id", button_id)

    def close_frame(self):
        wintest.probe("close", "--pid", self.pid, "--class", FRAME["class"])

    def received(self, mid):
        prefix = "recv 0x%08X " % mid
        return [l for l in list(self.server.lines) if l.startswith(prefix)]

    def wait_line(self, predicate, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return True
            time.sleep(0.1)
        return predicate()

    def exit_code(self, timeout=30):
        out = self.lobby.finish(timeout)[1]
        m = re.search(r"exit code (\d+)", out)
        return int(m.group(1)) if m else None

    def log(self):
        return wintest.client_log(self.dir)

    def close(self):
        if self.lobby and self.lobby.poll() is None and self.pid:
            wintest.probe("kill", "--pid", self.pid)
        if self.lobby:
            self.lobby.kill()
            self.lobby.out.close()
        self.server.stop()
        self.dir.cleanup()


class TableTest(unittest.TestCase):
    def table(self, script, seat="1", env=None):
        t = Table(script, env=env)
        self.addCleanup(t.close)
        return t.start(seat)

    def test_granted_login_frame_points_quit_flag_and_confirmed_exit(self):
        script = granted() + "on 0x21A send 0x8000021A result=1 body=text:%s+zeros:12\n" % USER + "\n".join([
            "expect 0x208 timeout=60",
            points("player01", 500), points("东风客", 501), points("南风客", 262144000), points("西风客", 262144001),
            points("player01", -1),
            "send 0x22D body=le32:0",
            "sleep 4",
            "send 0x22D body=le32:1",
            "expect 0x21A timeout=60",
            "wait-close 20"])
        t = self.table(script)
        self.assertIsNotNone(t.frame(), "no main frame after a granted login\n" + t.log())
        login = t.received(0x200)
        self.assertEqual(1, len(login), t.server.lines)
        self.assertTrue(t.wait_line(lambda: t.received(0x208)), "no 0x208 once the frame stands")
        # Points and their titles, in the log (the chat pane that shows them is not part of this build).
        self.assertTrue(t.wait_line(lambda: "[player01]: -1" in t.log()), t.log())
        log = t.log()
        for name, value, title in (("player01", 500, "搬砖头"), ("东风客", 501, "一个喜"),
                                   ("南风客", 262144000, "十三幺"), ("西风客", 262144001, "十四单"),
                                   ("player01", -1, "十四单")):
            self.assertIn("points of [%s]: %d (%s)" % (name, value, title), log)
        self.assertIn("table login granted: 4 player entries", log)
        # Leaving is not allowed now: closing does nothing.
        self.assertTrue(t.wait_line(lambda: "close: ignored" not in t.log() and
                                    len([l for l in t.server.lines if l.startswith("sent 0x0000022D")]) == 1))
        t.close_frame()
        self.assertTrue(t.wait_line(lambda: "close: ignored" in t.log()), t.log())
        self.assertIsNone(t.dialog("退出游戏", timeout_ms=1000))
        self.assertIsNotNone(t.frame(timeout_ms=1000))
        # Allowed again: the player is asked, confirms, and the exit request goes out.
        self.assertTrue(t.wait_line(lambda: len([l for l in t.server.lines if l.startswith("sent 0x0000022D")]) == 2))
        t.close_frame()
        dialog = t.dialog("退出游戏")
        self.assertIsNotNone(dialog, "no exit confirmation\n" + t.log())
        # The theme's button pictures on the control library's buttons: staying has the focus,
        # shown by the ring in the control skin's focus colour inside its rim; leaving has none.
        x, y = origin(dialog)
        time.sleep(0.5)
        focus = skin_colour("ODButton", "ColorFgFocus")
        self.assertTrue(near(screen_pixel(x + 300 + 48, y + 114 + 3), focus), screen_pixel(x + 300 + 48, y + 114 + 3))
        self.assertFalse(near(screen_pixel(x + 150 + 48, y + 114 + 3), focus, 30))
        t.press("退出游戏", 1)
        self.assertTrue(t.wait_line(lambda: t.received(0x21A)), t.server.lines)
        name = bytes.fromhex(t.received(0x21A)[0].split()[4])[:20]
        self.assertEqual(USER.encode().ljust(20, b"\0"), name)
        self.assertEqual(0, t.exit_code())

    def test_exit_confirmation_without_its_button_pictures_shows_the_skin_buttons(self):
        t = Table(granted() + "on 0x21A send 0x8000021A result=1 body=text:%s+zeros:12\n" % USER +
                  "expect 0x208 timeout=60\nexpect 0x21A timeout=60\nwait-close 20")
        self.addCleanup(t.close)
        for name in ("btnAbort.bmp", "btnCancel.bmp"):
            os.remove(t.dir.file(os.path.join("theme", name)))
        t.start()
        self.assertIsNotNone(t.frame(), t.log())
        t.close_frame()
        dialog = t.dialog("退出游戏")
        self.assertIsNotNone(dialog, "no exit confirmation\n" + t.log())
        self.assertIn("the control skin's button stands in", t.log())
        # Both buttons are the control skin's (its push button picture, jade in a gold rim),
        # and a real click on leaving still leaves.
        x, y = origin(dialog)
        time.sleep(0.5)
        for left in (150, 300):
            face = screen_pixel(x + left + 8, y + 114 + 14)
            self.assertTrue(near(face, (55, 141, 95), 30), (left, face))
        t.click("退出游戏", 1)
        self.assertTrue(t.wait_line(lambda: t.received(0x21A)), t.server.lines)
        self.assertEqual(0, t.exit_code())

    def test_refused_login_opens_no_frame_and_ends(self):
        for result in (4, 2):
            with self.subTest(result=result):
                t = self.table("on 0x200 send 0x80000200 result=%d\nwait-close 30" % result)
                self.assertEqual(0, t.exit_code())
                self.assertIsNone(t.frame(timeout_ms=200))
                self.assertEqual([], t.received(0x208))
                self.assertNotIn("main frame shown", t.log())

    def test_end_of_game_texts_show_the_prompt_and_end_the_client(self):
        for text in ("本局游戏结束，谢谢参与", "[东风客] 退出了房间"):
            with self.subTest(text=text):
                t = self.table(granted() + "expect 0x208 timeout=60\n" + server_text(text) + "\nwait-close 30")
                dialog = t.dialog("提示信息")
                self.assertIsNotNone(dialog, "no prompt dialog\n" + t.log())
                x, y = origin(dialog)
                time.sleep(0.5)
                # OK: the theme's picture with the control skin's focus ring (Enter answers).
                ring = screen_pixel(x + 173 + 36, y + 105 + 3)
                self.assertTrue(near(ring, skin_colour("ODButton", "ColorFgFocus")), ring)
                self.assertIn(text, t.log())
                self.assertIn("进入QVSocketMsgMoxStr", t.log())
                self.assertEqual([], t.received(0x202))  # nothing happens before OK
                t.press("提示信息", 191)
                self.assertTrue(t.wait_line(lambda: t.received(0x202)), t.server.lines)
                self.assertEqual(0, t.exit_code())

    def test_closing_while_watching_never_asks(self):
        calls = os.path.join(tempfile.mkdtemp(prefix="tess-calls-"), "calls.log")
        self.addCleanup(shutil.rmtree, os.path.dirname(calls), True)
        t = self.table(granted() + "expect 0x208 timeout=60\nwait-close 30", seat="6",  # watches seat 1
                       env={"TESS_CONTROL_LOG": wintest.winpath(calls)})
        self.assertIsNotNone(t.frame(), t.log())
        self.assertIn("watching 1, watching 东风客", t.log())
        # The chat login's fifth field names the watched player.
        with open(calls, encoding="utf-8") as f:
            self.assertIn("QVChatEx\tblock\tvalues\tplayer01\ttext\textra\t12\t东风客\n", f.read().replace("\r", ""))
        t.close_frame()
        self.assertEqual(0, t.exit_code())
        self.assertIn("close: leave", t.log())
        self.assertNotIn("exit confirmation", t.log())
        self.assertEqual([], t.received(0x21A))

    def test_dialog_open_when_the_server_closes_does_not_crash(self):
        with self.subTest(dialog="exit confirmation"):
            t = self.table(granted() + "expect 0x208 timeout=60\nsleep 5\nclose")
            self.assertIsNotNone(t.frame(), t.log())
            t.close_frame()
            self.assertIsNotNone(t.dialog("退出游戏"), "no exit confirmation\n" + t.log())
            self.assertEqual(0, t.exit_code())  # a crash ends with an exception code
            self.assertIn("the table connection ended", t.log())
            self.assertEqual([], t.received(0x21A))
        with self.subTest(dialog="prompt"):
            t = self.table(granted() + "expect 0x208 timeout=60\n" + server_text("游戏结束") + "\nsleep 4\nclose")
            self.assertTrue(t.wait_line(lambda: "prompt dialog: 1 line(s)" in t.log()), t.log())
            t.wait_line(lambda: "client-closed" in t.server.lines, timeout=10)
            time.sleep(1)
            if t.lobby.poll() is None:
                t.press("提示信息", 191)  # still asking: the player answers
            self.assertEqual(0, t.exit_code())


NOTICE = {"class": "#32770", "title": "温馨提示"}


class NoticeWindow(unittest.TestCase):
    """Server notices (0x249) in the notice window: the page is read from the pane itself (the
    browser window's text is the page's own title, set by Chromium's page) and from the page
    server's log (the notice page reports when it is shown and when it is left)."""

    def notice_windows(self, t):
        return [l for l in wintest.probe("list", "--pid", t.pid, "--class", "#32770", "--title", "温馨提示")[1]
                if l.strip()]

    def pane_titles(self, t):
        """Texts of the browser panes inside the notice window (WebpaneBrowserWindow children)."""
        lines = wintest.probe("texts", "--pid", t.pid, "--class", "#32770", "--title", "温馨提示")[1]
        return [l.split(None, 2)[2] if len(l.split(None, 2)) > 2 else "" for l in lines
                if l.strip().startswith("WebpaneBrowserWindow ")]

    def test_notices_reuse_one_window_ok_blanks_it_and_other_addresses_open_nothing(self):
        folder = wintest.TempFolder()
        self.addCleanup(folder.cleanup)
        page = GamePage(folder.path)
        self.addCleanup(page.stop)
        base = "http://127.0.0.1:%d/notice.html?n=" % page.port
        t = Table(granted() + "\n".join([
            "expect 0x208 timeout=60",
            "notice popup title=first url=%sone a=360 b=240" % base,
            "sleep 4",
            "notice popup title=本周活动 url=%stwo a=480 b=300" % base,
            "notice popup title=file url=file:///C:/windows/win.ini a=300 b=200",
            "notice popup title=script url=javascript:alert(1) a=300 b=200",
            "notice popup title=path url='C:\\windows\\notepad.exe' a=300 b=200",
            "wait-close 120"]))
        self.addCleanup(t.close)
        t.start()
        win = t.window(timeout_ms=60000, title="温馨提示 - 本周活动", **{"class": "#32770"})
        self.assertIsNotNone(win, "no notice window with the second title\n" + t.log())
        # One window, the second notice's size (x y w h in the probe's line).
        windows = self.notice_windows(t)
        self.assertEqual(1, len(windows), windows)
        self.assertEqual(["480", "300", "1"], win[0].split()[5:8])
        # The pane shows page two: its own title, set by the page in Chromium, and the page's
        # reports; page one was shown first and left when the second notice replaced it.
        self.assertTrue(t.wait_line(lambda: self.pane_titles(t) == ["公告 two"], timeout=30), self.pane_titles(t))
        reports = ("notice=one&event=shown", "notice=one&event=left", "notice=two&event=shown")
        self.assertTrue(t.wait_line(lambda: all(r in page.visits() for r in reports)), page.visits())
        self.assertNotIn("notice=two&event=left", page.visits())
        # The other addresses: nothing opened, one log line each, the window still on page two.
        log = t.log()
        for address in ("file:///C:/windows/win.ini", "javascript:alert(1)", "C:\\windows\\notepad.exe"):
            self.assertEqual(1, log.count("not shown (not an http or https address): " + address), log)
        self.assertEqual(1, len(self.notice_windows(t)))
        self.assertIn("温馨提示 - 本周活动", self.notice_windows(t)[0])
        # OK: the window hides, page two is left, and the pane shows no page.
        t.press("温馨提示", 1)
        self.assertEqual(0, wintest.probe("wait", "--gone", "--visible", "--pid", t.pid, "--class", "#32770",
                                          "--title", "温馨提示", "--timeout", 10000)[0])
        self.assertTrue(t.wait_line(lambda: "notice=two&event=left" in page.visits()), page.visits())
        # A fresh pane on "about:blank": a page without a title of its own.
        self.assertTrue(t.wait_line(lambda: self.pane_titles(t) == [""]), self.pane_titles(t))
        self.assertTrue(t.wait_line(lambda: "notice window hidden on about:blank" in t.log()), t.log())
        self.assertEqual(1, len(self.notice_windows(t)))  # kept for the next notice
        self.assertEqual(2, len([v for v in page.visits() if v.endswith("event=shown")]), page.visits())


class BadSeat(unittest.TestCase):
    def test_seat_zero_is_bad_launch_data(self):
        t = Table("wait-close 5")
        self.addCleanup(t.close)
        for name in ("dialogBK.jpg", "titleclose.bmp", "dlgbutton.bmp"):
            shutil.copy(os.path.join(wintest.bin_dir(), name), t.dir.path)
        t.start(seat="0")
        self.assertIsNotNone(t.window(text="启动参数错误"), "no message for seat 0\n" + t.log())
        wintest.probe("press", "--pid", t.pid, "--text", "启动参数错误")
        self.assertEqual(0, t.exit_code())
        self.assertNotIn("accepted", t.server.lines)


if __name__ == "__main__":
    unittest.main(verbosity=2)
