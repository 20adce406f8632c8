"""The main frame's chat pane and advertisement area under Wine: the real Tessaro.exe, started
by the lobby stand-in and driven by the table server stand-in, hosting the real QVChatEx.dll and
QVAdCtrl.ocx (registered in the prefix). What the controls received comes from their call log;
the player list is read from outside (winprobe rows); Mahjong.log says what the frame did.

Older or missing modules: the shared folder decides which version the client reads, and the
class registration (pointed at another file for the test, put back afterwards) which file is
loaded: both name the same file, so the client really hosts the module whose version it read."""
import os
import re
import shutil
import struct
import sys
import time
import unittest
from datetime import datetime

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import wintest  # noqa: E402
from table_peer import PLAYERS, confirm_exit, granted, points  # noqa: E402
from table_wine_test import USER, Table  # noqa: E402

CHAT_CLSID = "{BD09250B-AE60-4414-9421-9222D9D5DB9A}"
AD_CLSID = "{11DC869E-8872-401D-BE9C-8B139E766743}"
FRAME = "TessaroMainFrame"
# The room's players as a chat server would list them (name:value).
ROOM = ";".join("%s:%d" % (n, 100 + i) for i, n in enumerate(PLAYERS))
REFUSALS = 4


def final_scores(entries, result=0, tail=b""):
    """0x80000233: 28-byte entries (name, value for the chat pane, score); result 0 shows no box."""
    body = b"".join(n.encode("gbk").ljust(20, b"\0") + struct.pack("<ii", v, s) for n, v, s in entries)
    return "send 0x80000233 result=%d body=hex:%s" % (result, (body + tail).hex())


def exit_granted():
    return "on 0x21A send 0x8000021A result=1 body=text:%s+zeros:%d\n" % (USER, 20 - len(USER))


def register_class(clsid, dll):
    """Points the class registration of `clsid` at the file `dll` (Linux path; need not exist)."""
    wintest.run(["reg", "add", r"HKCR\CLSID\%s\InprocServer32" % clsid, "/ve", "/d", wintest.winpath(dll), "/f"])


def restore_classes():
    """The registrations as scripts/register-controls.sh made them: the build's controls."""
    register_class(CHAT_CLSID, os.path.join(wintest.bin_dir(), "QVChatEx.dll"))
    register_class(AD_CLSID, os.path.join(wintest.bin_dir(), "QVAdCtrl.ocx"))


def setUpModule():
    restore_classes()  # in case an earlier run was killed before its clean-up


def calls(path):
    """The dispatch calls and field blocks of a call log, in order."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\r\n").split("\t", 1) for l in f]
    return [l[1] for l in lines if len(l) == 2 and l[1].split("\t")[0] in ("call", "put", "block")]


def events(path, control):
    """The lines of one control in a shared call log, without the control's name."""
    with open(path, encoding="utf-8") as f:
        return [l.rstrip("\r\n").split("\t", 1)[1] for l in f if l.startswith(control + "\t")]


def controls_in_log(path):
    with open(path, encoding="utf-8") as f:
        return {l.split("\t", 1)[0] for l in f if "\t" in l}


def log_time(log, text):
    """The time of the first log line containing `text`."""
    for line in log.splitlines():
        if text in line:
            m = re.match(r"\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d):(\d{3})", line)
            return datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S").timestamp() + int(m.group(2)) / 1000.0
    return None


class Panes(unittest.TestCase):
    def table(self, script, share=None, env=None, calls_log=None):
        """calls_log: where the controls log their calls (None: one file for both in the
        client's folder; else each control writes "<name>.calls.log" beside its own file)."""
        t = Table(script, share=share, env=env)
        self.addCleanup(t.close)
        shutil.copytree(os.path.join(wintest.bin_dir(), "Logo"), t.dir.file("Logo"))
        if calls_log:
            t.calls_log = calls_log
        else:
            t.calls_log = t.dir.file("controls.calls.log")
            t.env = dict(env or {}, TESS_CONTROL_LOG=wintest.winpath(t.calls_log))
        return t.start()

    def rows(self, t):
        code, lines = wintest.probe("rows", "--pid", t.pid, "--class", FRAME, "--id", 29741)
        return [l.split("\t") for l in lines] if code == 0 else []

    def test_setup_points_final_scores_and_the_leave_loop(self):
        script = granted() + exit_granted() + "\n".join([
            "expect 0x208 timeout=60",
            "send 0x229 body=hex:%s" % "南风客".encode("gbk").ljust(20, b"\0").hex(),  # drops out
            points(USER, 500), points("东风客", 501), points("南风客", 262144000), points("西风客", -1),
            points("nobody", 77),
            final_scores([(USER, 24, 1200), ("东风客", 8, -300), ("南风客", -16, 0)], tail=b"partial"),
            "expect 0x21A timeout=60",
            "wait-close 30"])
        t = self.table(script, env={"TESS_CHAT_PLAYERS": ROOM, "TESS_CHAT_REFUSE_CLOSE": str(REFUSALS)})
        self.assertIsNotNone(t.frame(), "no main frame\n" + t.log())

        # The set-up in order with its arguments (the client reads a 2.7.0.13 module: 87 is given).
        setup = calls(t.calls_log)[:14]
        blocks = re.findall(r"^call\t(?:49|47)\tI4:(-?\d+)", "\n".join(setup), re.M)
        self.assertEqual(2, len(blocks), setup)
        self.assertNotEqual(blocks[0], blocks[1])  # the names and the values are two blocks
        self.assertEqual([
            "call\t53",
            "call\t57\tBOOL:1",
            "put\t18\tBSTR:\"127.0.0.1\"",
            "put\t19\tI2:7000",
            "call\t35",
            "call\t49\tI4:%s\tI4:120" % blocks[0],
            "block\tnames\t用户名\t昵称\t附加信息\t编号\t观战对象",
            "call\t47\tI4:%s\tI4:120\tBSTR:\"roomtext\"\tBSTR:\"\"\tBSTR:\"\"\tI4:%d\tI4:0" % (blocks[1], 0x1234),
            "block\tvalues\tplayer01\ttext\textra\t12\t",
            "call\t50\tI2:200",
            "call\t70\tBOOL:0",
            "call\t41",
            "call\t87\tBOOL:1",
            "call\t72\tI2:100"], setup)
        # The advertisement control: the frame and 6667, then the logo's path by address and
        # the order to show it; it read the path at that address.
        code, lines = wintest.probe("list", "--pid", t.pid, "--class", FRAME)
        frame_hwnd = int(lines[0].split()[0], 16)
        ad = [e for e in events(t.calls_log, "QVAdCtrl") if e.split("\t")[0] in ("call", "content")]
        self.assertEqual(5, len(ad), ad)
        self.assertEqual(["call\t5\tI4:%d" % frame_hwnd, "call\t3\tI4:6667"], ad[:2])
        self.assertRegex(ad[2], r"^call\t13\tI4:1\tI4:0\tI4:-?\d+$")
        self.assertEqual("content\t" + wintest.winpath(t.dir.file("Logo")) + "\\Logo.bmp", ad[3])
        self.assertEqual("call\t9\tI4:0\tBSTR:\"\"\tBSTR:\"\"\tBSTR:\"\"\tI4:0\tI4:0", ad[4])

        # Both are children of the game window: the chat pane created at rcChatDlg without its
        # bottom 50 pixels, then Layout gives it the whole of it and the ad area rcNewAd.
        code, lines = wintest.probe("texts", "--pid", t.pid, "--class", FRAME)
        children = [l.split() for l in lines[1:]]
        self.assertIn(["QVChatExHost", "29741"], [c[:2] for c in children])
        self.assertIn(["CQVAdCtrl", "111"], [c[:2] for c in children])
        chat = events(t.calls_log, "QVChatEx")
        self.assertRegex([e for e in chat if e.startswith("window\t")][0], r"rect=0,0,224,258$")  # 792,424,1016,732-50
        self.assertIn("SetObjectRects\t0,0,224,308", chat)
        self.assertIn("SetObjectRects\t0,0,224,80", events(t.calls_log, "QVAdCtrl"))  # 8,652,232,732

        # Points of 0xB009 in the list view: points in column 3, the title in column 2; a name
        # not at the table changes nothing.
        want = {USER: ("搬砖头", "500"), "东风客": ("一个喜", "501"), "南风客": ("十三幺", "262144000"),
                "西风客": ("十四单", "-1")}
        seen = []
        end = time.time() + 20
        while time.time() < end:
            seen = self.rows(t)
            if {r[0]: (r[2], r[3]) for r in seen if len(r) >= 4 and r[0] in want} == want:
                break
            time.sleep(0.3)
        self.assertEqual(want, {r[0]: (r[2], r[3]) for r in seen if len(r) >= 4 and r[0] in want}, seen)
        self.assertNotIn("nobody", [r[0] for r in seen])

        # The table's status lines go among the chat lines (member 75, blue, size 9).
        self.assertIn("call\t75\tBSTR:\"\\x0d\\x0a<s=9,c=#00#50#A0,b>[南风客] 断线了...\"", calls(t.calls_log))

        # Final scores: member 64 once per whole entry, the partial tail left out.
        self.assertTrue(t.wait_line(lambda: len([c for c in calls(t.calls_log) if c.startswith("call\t64\t")]) == 3))
        self.assertEqual(["call\t64\tBSTR:\"player01\"\tI4:24", "call\t64\tBSTR:\"东风客\"\tI4:8",
                          "call\t64\tBSTR:\"南风客\"\tI4:-16"],
                         [c for c in calls(t.calls_log) if c.startswith("call\t64\t")])

        # Leaving: the pane says no REFUSALS times; the client waits (the window stays, the
        # question comes again a little later), then ends once it says yes.
        wintest.probe("close", "--pid", t.pid, "--class", FRAME)
        self.assertTrue(confirm_exit(t.pid), "no exit confirmation\n" + t.log())
        self.assertEqual(0, t.exit_code())
        asked = [c for c in calls(t.calls_log) if c == "call\t56"]
        self.assertEqual(REFUSALS + 1, len(asked))
        log = t.log()
        held, ended = log_time(log, "the chat pane holds the window back"), log_time(log, "the client ends")
        self.assertIsNotNone(held, log)
        self.assertIsNotNone(ended, log)
        # Four refusals, asked again every 200 ms: waited, without spinning through them at once.
        self.assertGreaterEqual(ended - held, 0.6)
        self.assertLess(ended - held, 10)

    def test_older_module_gets_no_member_87_and_a_missing_ad_control_leaves_the_area_empty(self):
        share = wintest.TempFolder()
        self.addCleanup(share.cleanup)
        build_share = os.path.join(os.path.dirname(wintest.bin_dir()), "share")
        shutil.copy(os.path.join(build_share, "LangRsc.ini"), share.path)
        shutil.copytree(os.path.join(build_share, "odctrls"), share.file("odctrls"))
        shutil.copy(os.path.join(wintest.bin_dir(), "chatex-2.7.0.12", "QVChatEx.dll"), share.path)
        # No QVAdCtrl.ocx in this shared folder, and the class names a file that is not there.
        self.addCleanup(restore_classes)
        register_class(CHAT_CLSID, share.file("QVChatEx.dll"))
        register_class(AD_CLSID, share.file("QVAdCtrl.ocx"))

        # The chat control's own log beside the file it was loaded from: the older copy.
        t = self.table(granted() + "expect 0x208 timeout=60\nsleep 3\nclose", share=share.path,
                       calls_log=share.file("QVChatEx.calls.log"))
        self.assertIsNotNone(t.frame(), "no main frame\n" + t.log())
        self.assertTrue(t.wait_line(lambda: "call\t72\tI2:100" in calls(t.calls_log)), calls(t.calls_log))
        setup = calls(t.calls_log)
        self.assertEqual(["call\t50\tI2:200", "call\t70\tBOOL:0", "call\t41", "call\t72\tI2:100"], setup[-4:])
        self.assertNotIn("call\t87\tBOOL:1", setup)
        self.assertEqual({"QVChatEx"}, controls_in_log(t.calls_log))
        code, lines = wintest.probe("texts", "--pid", t.pid, "--class", FRAME)
        ids = [l.split()[:2] for l in lines[1:]]
        self.assertIn(["QVChatExHost", "29741"], ids)
        self.assertNotIn("111", [i[1] for i in ids if len(i) > 1])
        self.assertEqual(0, t.exit_code())  # the server closes: the pane agrees, the client ends
        self.assertIn("【CMainFrame::OnCreate】call m_lpDlgnewAD->Create() failed", t.log())

    def test_missing_chat_module_fails_the_frame(self):
        share = wintest.TempFolder()
        self.addCleanup(share.cleanup)
        build_share = os.path.join(os.path.dirname(wintest.bin_dir()), "share")
        shutil.copy(os.path.join(build_share, "LangRsc.ini"), share.path)
        shutil.copytree(os.path.join(build_share, "odctrls"), share.file("odctrls"))
        self.addCleanup(restore_classes)
        register_class(CHAT_CLSID, share.file("QVChatEx.dll"))  # not there

        t = self.table(granted() + "wait-close 30", share=share.path)
        try:
            code = t.exit_code()
        except Exception:
            code = None
        log = t.log()
        self.assertEqual(0, code, log + "\n".join(wintest.probe("list", "--pid", t.pid)[1]))
        self.assertIn("chat pane: control QVChatEx not created", log)
        self.assertIn("the main frame could not be created", log)
        self.assertNotIn("main frame shown", log)
        self.assertEqual([], t.received(0x208))


if __name__ == "__main__":
    unittest.main(verbosity=2)
