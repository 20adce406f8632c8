"""Snapshots of Tessaro.exe's frame under Wine (command 172: the folder of the settings, the
picture's name, the JPEG against a screenshot taken from outside, the clipboard, the chat line)
and the chat skin file restored at start-up."""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import wintest  # noqa: E402
from table_peer import granted  # noqa: E402
from table_wine_test import FRAME, Table  # noqa: E402

SETTINGS = r"HKCU\Software\Qorvan\Game\Tessaro\Settings"
FIXED_TIME = "2026-12-13 06:30:00.123"  # every snapshot of the client gets this time
PICTURE = "2026年12月13日06时30分00秒123.jpg"
SNAPSHOT_KEY = 172
# The JPEG (quality 80) against the screen: text and edges blur a little; a wrong or shifted
# picture stays far below this.
MIN_PSNR = 30.0


def set_snapshot_path(value):
    if value is None:
        wintest.run(["reg", "delete", SETTINGS, "/v", "SnapshotPath", "/f"])
    else:
        r = wintest.run(["reg", "add", SETTINGS, "/v", "SnapshotPath", "/t", "REG_SZ", "/d", value, "/f"])
        assert r.returncode == 0, r.stdout


def psnr(picture, reference):
    """PSNR in dB by ImageMagick's compare (inf for equal pictures)."""
    p = subprocess.run(["compare", "-metric", "PSNR", picture, reference, "null:"], capture_output=True, text=True)
    m = re.match(r"\s*([0-9.]+|inf)", p.stderr)
    assert m, p.stderr
    return float(m.group(1))


def size_of(picture):
    out = subprocess.run(["identify", "-format", "%m %w %h", picture], capture_output=True, text=True, check=True)
    kind, w, h = out.stdout.split()
    return kind, int(w), int(h)


class Snapshots(unittest.TestCase):
    """One client at its table; each test points the settings somewhere and presses the button."""

    @classmethod
    def setUpClass(cls):
        set_snapshot_path(None)
        cls.chat_log = tempfile.mktemp(prefix="tess-chat-", suffix=".log")
        saved = {k: os.environ.get(k) for k in ("TESS_SNAPSHOT_TIME", "TESS_CONTROL_LOG")}
        os.environ.update(TESS_SNAPSHOT_TIME=FIXED_TIME, TESS_CONTROL_LOG=wintest.winpath(cls.chat_log))
        cls.t = Table(granted() + "expect 0x208 timeout=60\nwait-close 300")
        try:
            cls.t.dir.copy_in("QVJPG.dll")
            with open(cls.t.dir.file("QVChatSkin.bak"), "wb") as f:
                f.write(b"[Skin]\r\nBack=1\r\n")
            cls.t.start()
        finally:
            for k, v in saved.items():
                if v is None:
                    os.environ.pop(k, None)
                else:
                    os.environ[k] = v
        frame = cls.t.frame()
        assert frame, cls.t.log()
        time.sleep(2)  # the game window has painted
        cls.frame = frame[0].split()
        # The first snapshot, with no "SnapshotPath": the folder beside the program is made now.
        cls.folder_before = os.path.exists(cls.t.dir.file("snapshot"))
        # The screen from outside just before and after: should the page repaint meanwhile, the
        # snapshot is taken again (the fixed time gives it the same name).
        cls.screen = cls.t.dir.file("screen.png")
        cls.first_log = None
        for _ in range(3):
            cls.shoot(cls.screen)
            log = cls.snap()
            cls.first_log = cls.first_log or log
            cls.shoot(cls.t.dir.file("after.png"))
            if psnr(cls.screen, cls.t.dir.file("after.png")) == float("inf"):
                break
        cls.clipboard = wintest.probe("clipboard")[1]

    @classmethod
    def tearDownClass(cls):
        cls.t.close()
        set_snapshot_path(None)
        if os.path.exists(cls.chat_log):
            os.remove(cls.chat_log)

    @classmethod
    def shoot(cls, path):
        """The frame's place on the screen, taken by ImageMagick from the X server."""
        x, y, w, h = (int(v) for v in cls.frame[3:7])
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", path],
                       check=True)

    @classmethod
    def snap(cls):
        """Presses the snapshot button; returns the log lines the snapshot wrote."""
        before = cls.t.log()
        wintest.probe("press", "--pid", cls.t.pid, "--class", FRAME["class"], "--id", SNAPSHOT_KEY)
        end = time.time() + 30
        while time.time() < end:
            new = cls.t.log()[len(before):]
            if re.search(r"【TakeSnapshot】.*written", new):
                # A message sent now is handled once the command has returned: the chat line
                # of this snapshot, if any, has been passed on.
                wintest.probe("send", "--pid", cls.t.pid, "--class", FRAME["class"], "--message", "TessTestSync")
                return cls.t.log()[len(before):]
            time.sleep(0.1)
        raise AssertionError("no snapshot\n" + cls.t.log()[len(before):])

    @classmethod
    def chat_lines(cls):
        """The texts of the chat pane's member 75 calls, as its call log quotes them."""
        if not os.path.exists(cls.chat_log):
            return []
        with open(cls.chat_log, "rb") as f:
            lines = f.read().decode("utf-8", "replace").splitlines()
        return [l.split("\t", 3)[3] for l in lines if l.startswith("QVChatEx\tcall\t75\t")]

    def snap_into(self, path):
        set_snapshot_path(path)
        return self.snap()

    def test_without_a_setting_the_picture_lands_beside_the_program(self):
        self.assertFalse(self.folder_before)
        self.assertEqual([PICTURE], os.listdir(self.t.dir.file("snapshot")))
        name = "%s\\snapshot\\%s" % (wintest.winpath(self.t.dir.path), PICTURE)
        self.assertIn("%s written (quality 80)" % name, self.first_log)

    def test_chat_pane_gets_the_blue_line_naming_the_picture(self):
        name = "%s\\snapshot\\%s" % (wintest.winpath(self.t.dir.path), PICTURE)
        quoted = ("截图已保存：" + name).replace("\\", "\\\\")
        self.assertIn('BSTR:"\\x0d\\x0a<s=10,c=#00#00#FF,b>%s"' % quoted, self.chat_lines())

    def test_picture_is_the_frame(self):
        picture = os.path.join(self.t.dir.file("snapshot"), PICTURE)
        w, h = int(self.frame[5]), int(self.frame[6])
        self.assertEqual(("JPEG", w, h), size_of(picture))
        value = psnr(picture, self.screen)
        print("snapshot against the screen: PSNR %.2f dB (%d x %d)" % (value, w, h))
        self.assertGreaterEqual(value, MIN_PSNR)

    def test_clipboard_holds_a_bitmap_of_the_window(self):
        self.assertEqual(1, len(self.clipboard), self.clipboard)
        fields = self.clipboard[0].split()
        self.assertEqual(["bitmap", self.frame[5], self.frame[6]], fields[:3])

    def test_several_missing_levels_are_created(self):
        top = self.t.dir.file("levels")
        deep = os.path.join(top, "one", "二级", "three")
        self.snap_into(wintest.winpath(deep))
        self.assertEqual([PICTURE], os.listdir(deep))

    def test_two_snapshots_in_one_millisecond_give_one_file(self):
        folder = self.t.dir.file("same")
        self.snap_into(wintest.winpath(folder))
        picture = os.path.join(folder, PICTURE)
        first = os.stat(picture).st_mtime_ns
        time.sleep(0.05)
        self.snap()
        self.assertEqual([PICTURE], os.listdir(folder))
        self.assertGreater(os.stat(picture).st_mtime_ns, first, "the second snapshot did not replace the first")

    def test_busy_clipboard_is_left_out_and_the_picture_still_written(self):
        folder = self.t.dir.file("busy")
        set_snapshot_path(wintest.winpath(folder))
        holder = wintest.start([os.path.join(wintest.bin_dir(), "winprobe.exe"), "clipboard", "--hold", "4000"])
        self.addCleanup(holder.kill)
        self.assertIsNotNone(holder.wait_output("held"), holder.output())
        log = self.snap()
        self.assertIn("the clipboard could not be opened", log)
        self.assertEqual([PICTURE], os.listdir(folder))
        holder.finish(30)

    def test_unfit_folders_write_nothing(self):
        afile = self.t.dir.file("afile")
        with open(afile, "wb") as f:
            f.write(b"keep")
        cases = [("shots\\rel", "is not a full path"), (wintest.winpath(afile), "names a file"),
                 ("Z:\\" + "x" * 300, "(303 bytes) does not fit 260 bytes: refused")]
        for value, why in cases:
            with self.subTest(value=value[:40]):
                before = set(os.listdir(self.t.dir.path))
                lines = len(self.chat_lines())
                log = self.snap_into(value)
                self.assertEqual(lines, len(self.chat_lines()), "a line announced no picture")
                self.assertIn(why, log)
                self.assertIn("no picture written", log)
                self.assertNotIn(" written (quality", log)
                self.assertEqual(before, set(os.listdir(self.t.dir.path)))
        with open(afile, "rb") as f:
            self.assertEqual(b"keep", f.read())

    def test_missing_chat_skin_file_was_restored_from_the_backup(self):
        with open(self.t.dir.file("QVChatSkin.ini"), "rb") as f:
            self.assertEqual(b"[Skin]\r\nBack=1\r\n", f.read())
        self.assertIn("QVChatSkin.ini restored from", self.t.log())


class ChatSkin(unittest.TestCase):
    """Start-up step 4 runs before the resource library check: a client without its library
    shows its message after it and changes nothing else."""

    def start_and_stop(self, files):
        d = wintest.TempFolder()
        self.addCleanup(d.cleanup)
        d.copy_in("Tessaro.exe", "Webpane.dll")
        for name, data in files.items():
            with open(d.file(name), "wb") as f:
                f.write(data)
        p = wintest.start([d.file("Tessaro.exe")], cwd=d.path)
        self.addCleanup(p.kill)
        text = "RXTessaroMobile_Res.dll not found !"
        self.assertIsNotNone(wintest.wait_window(text=text, timeout_ms=30000), "no message")
        found = {}
        for n in os.listdir(d.path):
            if n.startswith("QVChatSkin"):
                with open(d.file(n), "rb") as f:
                    found[n] = f.read()
        wintest.probe("press", "--text", text)
        p.finish(30)
        return found

    def test_a_present_file_stays_and_no_backup_changes_nothing(self):
        both = {"QVChatSkin.ini": b"mine", "QVChatSkin.bak": b"backup"}
        self.assertEqual(both, self.start_and_stop(both))
        self.assertEqual({}, self.start_and_stop({}))


if __name__ == "__main__":
    unittest.main(verbosity=2)
