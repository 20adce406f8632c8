"""Tessaro.exe's start-up under Wine: resource library check, launch forms, loading window, log."""
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
import wintest  # noqa: E402
import table_peer  # noqa: E402

VALUES = ["1", "player01", "text", "room one", "40000", "roomtext", "127.0.0.1", "6000", "long",
          "127.0.0.1", "7000", "extra", "12"]


class Startup(unittest.TestCase):
    def setUp(self):
        self.dir = wintest.TempFolder()
        self.dir.copy_in("Tessaro.exe", "Webpane.dll", "cefsimple.exe", "codecvt.dll", "default.thm",
                         "RXTessaroMobile.ini")
        shutil.copytree(os.path.join(wintest.bin_dir(), "default"), self.dir.file("default"))
        self.procs = []
        self.pids = []
        # The room server grants the login: the frame opens only after it.
        self.server = table_peer.seated()
        self.addCleanup(self.server.stop)

    def tearDown(self):
        # A client is left only while its lobby still waits for it (a pid may be reused after).
        for p, pid in zip(self.procs, self.pids):
            if p.poll() is None:
                wintest.probe("kill", "--pid", pid)
        for p in self.procs:
            p.kill()
        self.dir.cleanup()

    def start_lobby(self, values, *options):
        values = list(values)
        if len(values) >= 8:
            values[7] = str(self.server.port)
        lobby = os.path.join(wintest.bin_dir(), "lobby.exe")
        share = os.path.join(os.path.dirname(wintest.bin_dir()), "share")
        args = [lobby, "--share", wintest.winpath(share)] + list(options) + [
            "--", wintest.winpath(self.dir.file("Tessaro.exe"))] + values
        p = wintest.start(args, cwd=self.dir.path)
        self.procs.append(p)
        m = p.wait_output(r"\(pid (\d+)\)")
        self.assertIsNotNone(m, p.output())
        self.pid = m.group(1)
        self.pids.append(self.pid)
        return p

    def finish(self, p, timeout=30):
        return p.finish(timeout)

    def close_frame(self, p):
        """Waits for the main frame of a good start, closes it and lets the client end."""
        frame = wintest.wait_window(timeout_ms=30000, pid=self.pid, visible=True, **{"class": "TessaroMainFrame"})
        self.assertIsNotNone(frame, "no main frame")
        table_peer.close_client(self.pid, lambda: p.poll() is None)
        return self.finish(p)

    def log_lines(self):
        with open(self.dir.file("Mahjong.log"), "rb") as f:
            return f.read().split(b"\r\n")

    def test_missing_resource_library_is_reported_and_no_window_stays(self):
        p = self.start_lobby(VALUES)
        box = wintest.wait_window(text="RXTessaroMobile_Res.dll not found !", pid=self.pid)
        self.assertIsNotNone(box, "no message box")
        self.assertIsNone(wintest.wait_window(timeout_ms=200, pid=self.pid, **{"class": "LOADING_WND"}))
        wintest.probe("press", "--pid", self.pid, "--text", "RXTessaroMobile_Res.dll not found !")
        code, out = self.finish(p)
        self.assertIn("exit code 0", out)
        self.assertTrue(wintest.window_gone(pid=self.pid))

    def test_good_start_shows_the_loading_window_and_logs_with_the_exact_prefix(self):
        self.dir.copy_in("RXTessaroMobile_Res.dll")
        # The loading window stands only until the frame is shown: watch for it from before the start.
        watch = wintest.start([os.path.join(wintest.bin_dir(), "winprobe.exe"), "wait", "--class", "LOADING_WND",
                               "--visible", "--timeout", "60000"])
        self.procs.append(watch)
        time.sleep(1)
        p = self.start_lobby(VALUES)
        win = watch.wait_output(r"\S+ \d+ LOADING_WND .*", timeout=60)
        self.assertIsNotNone(win, "no loading window")
        fields = win.group(0).split()
        self.assertEqual(["364", "96", "1"], fields[5:8])  # size of the background picture, visible
        code, out = self.close_frame(p)
        self.assertIn("exit code 0", out)
        lines = [l for l in self.log_lines() if l]
        self.assertTrue(lines)
        for line in lines:
            self.assertRegex(line, wintest.PREFIX_RE)
        text = b"\n".join(lines)
        self.assertIn(b"seat 0 of table 40000 in room room one, server 127.0.0.1:%d" % self.server.port, text)

    def test_launch_memory_block_seat_is_one_based_in_the_block(self):
        self.dir.copy_in("RXTessaroMobile_Res.dll")
        values = list(VALUES)
        values[0] = "3"
        p = self.start_lobby(values, "--block")
        code, out = self.close_frame(p)
        self.assertIn("exit code 0", out)
        self.assertIn(b"seat 2 of table 40000", b"\n".join(self.log_lines()))

    def test_bad_launch_data_shows_message_five(self):
        self.dir.copy_in("RXTessaroMobile_Res.dll", "dialogBK.jpg", "titleclose.bmp", "dlgbutton.bmp")
        p = self.start_lobby(VALUES[:5])  # neither 13/14 values nor one block name
        box = wintest.wait_window(text="启动参数错误", pid=self.pid)
        self.assertIsNotNone(box, "no message box for bad launch data")
        self.assertIn("提示", box[0], "not the skinned box")  # the system's box has the program's title
        texts = wintest.probe("texts", "--pid", self.pid, "--text", "启动参数错误")[1]
        self.assertTrue(any("秒后关闭" in t for t in texts), texts)  # its countdown runs
        wintest.probe("press", "--pid", self.pid, "--text", "启动参数错误")
        code, out = self.finish(p)
        self.assertIn("exit code 0", out)

    def test_library_of_another_build_or_name_is_refused(self):
        testdata = os.path.join(os.path.dirname(wintest.bin_dir()), "testdata")
        for variant in ("res_newer", "res_resources"):
            with self.subTest(variant=variant):
                import shutil
                shutil.copy(os.path.join(testdata, variant, "RXTessaroMobile_Res.dll"), self.dir.path)
                p = self.start_lobby(VALUES)
                text = "Incorrect version of RXTessaroMobile_Res.dll !"
                self.assertIsNotNone(wintest.wait_window(text=text, pid=self.pid), variant)
                wintest.probe("press", "--pid", self.pid, "--text", text)
                self.assertIn("exit code 0", self.finish(p)[1])

    def test_seat_decides_playing_watching_or_bad_launch_data(self):
        self.dir.copy_in("RXTessaroMobile_Res.dll")
        for seat, expected in (("5", b"watching 1"), ("4", b"watching 0"), ("9", None), ("0", None)):
            with self.subTest(seat=seat):
                if os.path.exists(self.dir.file("Mahjong.log")):
                    os.remove(self.dir.file("Mahjong.log"))
                values = list(VALUES)
                values[0] = seat
                p = self.start_lobby(values)
                if expected:
                    self.assertIn("exit code 0", self.close_frame(p)[1])
                    self.assertIn(expected, b"\n".join(self.log_lines()))
                else:
                    # A seat outside 1..8 is bad launch data: message 5, no login.
                    self.assertIsNotNone(wintest.wait_window(text="启动参数错误", pid=self.pid), seat)
                    wintest.probe("press", "--pid", self.pid, "--text", "启动参数错误")
                    self.assertIn("exit code 0", self.finish(p)[1])
                    self.assertNotIn(b"watching", b"\n".join(self.log_lines()))

    def test_start_writes_the_key_values(self):
        self.dir.copy_in("RXTessaroMobile_Res.dll")
        self.close_frame(self.start_lobby(VALUES))
        r = wintest.run(["reg", "query", r"HKCU\Software\Qorvan\Game\Tessaro"])
        out = r.stdout.decode("gbk", "replace")
        for name, value in (("KeyValue1", "0x101a0a"), ("KeyValue2", "0x1a0a"), ("KeyValue3", "0x1a0b")):
            self.assertRegex(out, name + r"\s+REG_DWORD\s+" + value)


if __name__ == "__main__":
    unittest.main(verbosity=2)
