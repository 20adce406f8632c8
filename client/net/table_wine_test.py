"""The table protocol of CQVSocket under Wine: the real socket (tools/netprobe) logs in to the
table server stand-in (tools/tablesrv) and receives every table notice. What shows from
outside: what the stand-in receives, the boxes asked of the installed handlers, the status
lines, the links handed to the operating system's seam, the windows told, the registry."""
import concurrent.futures
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "tablesrv"))
import tablesrv  # noqa: E402
import wintest  # noqa: E402

ME = "张三"
LOGIN = "--login=%s,1,12,东风厅,桌12" % ME
# The notices start once the login reply is out.
AFTER_LOGIN = "expect 0x200 timeout=20\nsleep 0.3\n"


class Run:
    def __init__(self, script, args, timeout=60):
        self.server = tablesrv.Server(script, out=None).start()
        exe = os.path.join(wintest.bin_dir(), "netprobe.exe")
        r = wintest.run([exe, "127.0.0.1", str(self.server.port)] + list(args), cwd=wintest.bin_dir(),
                        timeout=timeout)
        self.out = r.stdout.decode("gbk", "replace").replace("\r", "")
        self.lines = self.out.splitlines()
        self.server.stop()
        self.seen = "\n".join(self.server.lines)

    def has(self, line):
        return line in self.lines

    def saw(self, pattern):
        return re.search(pattern, self.seen, re.M)

    def index(self, prefix):
        for i, l in enumerate(self.lines):
            if l.startswith(prefix):
                return i
        return -1


def runs(*jobs):
    """Independent runs at the same time (each its own stand-in and netprobe)."""
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        return list(pool.map(lambda j: Run(*j), jobs))


class Login(unittest.TestCase):
    def test_granted_with_entries_code_pages_and_blocks_then_exit_granted(self):
        script = ("login-entry name=%s cp=0 low=7 points=500\n"
                  "login-entry name=麻將 cp=950 low=2\n"
                  "login-entry name=A한B cp=65001 low=3\n"
                  "login result=0x80000101 chat=0x1234 block1=hex:0a0b0c block2=text:zz\n"
                  "exit-reply granted\n" % ME)
        r = Run(script, [LOGIN, "--main-window", "exit", "idle:0.5"])
        self.assertIn("login 1 connected 1", r.out)
        self.assertTrue(r.saw("^login %s table 12 seat 1 room 东风厅 text 桌12 tail 03000000 len 108$" % ME), r.seen)
        self.assertIn("login-reply entries 3 chat 4660 result 0x80000101 bit31 1 block1 0a0b0c block2 7a7a", r.out)
        # Only the low 16 bits of word 0 stay; texts of other code pages arrive in GBK, what
        # GBK cannot hold as "__".
        self.assertTrue(r.has("entry 0 word0 0x00000007 text " + ME), r.out)
        self.assertTrue(r.has("entry 1 word0 0x00000002 text 麻將"), r.out)
        self.assertTrue(r.has("entry 2 word0 0x00000003 text A__B"), r.out)
        self.assertTrue(r.saw("^exit-request %s$" % ME))
        self.assertIn("exit-request done exitConfirmed 1 connected 0", r.out)
        self.assertIn("main-window WM_CLOSE", r.out)

    def test_refused_unanswered_and_a_reply_that_lies_about_its_entries(self):
        full, other, silent, lying, second = runs(
            ("login reply=refused code=0x104\n", [LOGIN]),
            ("login reply=refused code=2\n", [LOGIN]),
            ("login reply=none\nwait-close 20\n", [LOGIN, "--timeout=2"]),
            ("login-entry name=a\nlogin count=5\n", [LOGIN]),
            ("login block1=hex:01 block2=hex:\n", [LOGIN]))
        self.assertIn("box 29915 style 0x10", full.out)
        self.assertIn("login 0 connected 0", full.out)
        self.assertIn("box 29914 style 0x10", other.out)
        self.assertNotIn("box 29915", other.out)
        self.assertIn("login 0 connected 0", other.out)
        self.assertIn("box 29910 style 0x24", silent.out)  # the wait's question, answered no
        self.assertIn("login 0 connected 0 lastError 10060", silent.out)
        self.assertIn("login 0 connected 0", lying.out)
        self.assertIn("box 29914", lying.out)
        self.assertIn("block1 01 block2 ", second.out)
        self.assertNotIn("block2 none", second.out)


class ExitRequest(unittest.TestCase):
    def test_refused_and_unanswered_show_29944(self):
        refused, silent = runs(
            ("login\nexit-reply refused\n", [LOGIN, "exit", "flags"]),
            ("login\nexit-reply none\nwait-close 20\n", [LOGIN, "--timeout=2", "exit", "flags"]))
        self.assertTrue(refused.saw("^exit-request %s$" % ME))
        self.assertIn("box 29944 style 0x0 param 5", refused.out)
        self.assertIn("exit-request done exitConfirmed 0 connected 1", refused.out)
        self.assertTrue(silent.saw("^exit-unanswered$"))
        self.assertIn("box 29944 style 0x0 param 5", silent.out)
        self.assertIn("exitConfirmed 0", silent.out)


class Notices(unittest.TestCase):
    def test_every_notice_of_a_running_table(self):
        script = "login\n" + AFTER_LOGIN + "\n".join([
            "notice offline name=王五",
            "notice back name=王五",
            # no box, the link opens; a box whose result is not the expected one keeps it shut
            "notice server-text link=http://127.0.0.1:9/open-me",
            "notice server-text text=看看吧 style=1 expect=2 link=http://127.0.0.1:9/not-me",
            "notice server-text text=再看 style=1 expect=1 link=https://127.0.0.1:9/yes-me",
            "notice server-text link=file:///c:/windows/notepad.exe",
            "notice server-text link=notepad.exe",
            "notice server-text text=Gr\u00fc\u00dfe cp=65001",
            "notice question number=7 input=1 text=你的名字?",
            "notice question number=8",
            "notice question number=9 style=4 text=确定吗?",
            "notice address",
            "notice box id=29941 style=0x40 param=3",
            "notice box text=你好 style=0x30 param=5",
            "notice trustee name=王五 state=0",
            "notice trustee name=王五 state=1",
            "notice trustee name=王五 state=2",
            "notice trustee name=%s state=1 detail=0x0302" % ME,
            "notice trustee name=%s state=0 detail=0x0100" % ME,
            "notice trustee name=%s result=0 state=1" % ME,
            "notice trustee name=%s result=0 state=0 detail=0x0500" % ME,
            "notice trustee name=%s result=0 state=0" % ME,
            "notice final-scores result=0 scores=%s:100,李四:-20" % ME,
            "notice final-scores result=1 scores=%s:100,李四:-20" % ME,
            "notice left name=王五",
            "notice popup title=公告 url=http://127.0.0.1:9/notice a=300 b=200",
            "notice idle", "notice idle-reply",
            "notice quit-flag value=0",
            "notice register",
            "expect 0x300 timeout=20",
            "notice quit-flag value=1",
            "notice server-text end=1",
            "sleep 0.5"]) + "\n"
        r = Run(script, [LOGIN, "--main-window", "--switch-window", "--answer-text=甲乙", "--text-result=1",
                         "--on=0x22D:flags", "--on=0x1A1:mpid", "--on=0x1A1:send:0x300", "run:20", "idle:0.3",
                         "mpid", "flags"])
        out = r.out
        self.assertIn("status [王五] 断线了...\nnotify OnUserOffline 0x00000229\n"
                      "box-text 玩家 [王五] 断线了，请稍候... style 0x0 param 5", out)
        self.assertIn("status [王五] 断线后回来了\nnotify OnUserReturned 0x0000022A\n"
                      "box-text 玩家 [王五] 断线后回来了。 style 0x0 param 5", out)
        # 0x225: only http and https addresses reach the operating system
        self.assertEqual(["open-link http://127.0.0.1:9/open-me", "open-link https://127.0.0.1:9/yes-me"],
                         [l for l in r.lines if l.startswith("open-link")], out)
        self.assertLess(r.index("open-link http://127.0.0.1:9/open-me"), r.index("box-text 看看吧"))
        self.assertIn("box-text 看看吧 style 0x1 param 0", out)
        # a UTF-8 text arrives in GBK; what GBK cannot hold (Python's codec says which) as "__"
        expected = "".join(c if c.encode("gbk", "replace") != b"?" else "__" for c in "Gr\u00fc\u00dfe")
        self.assertIn("box-text %s style 0x0 param 0" % expected, out)
        # questions
        self.assertIn("question 你的名字? style 0x0 param 0 input 1", out)
        self.assertTrue(r.saw("^answer 7 1 甲乙$"), r.seen)
        self.assertFalse(r.saw("^answer 8 "), "a bare 16-byte question is not answered")
        self.assertIn("question 确定吗? style 0x4 param 0 input 0", out)
        self.assertTrue(r.saw("^answer 9 1 <none>$"), r.seen)
        peer = re.search(r"^peer 127\.0\.0\.1 (\d+)$", r.seen, re.M).group(1)
        self.assertTrue(r.saw(r"^address 127\.0\.0\.1 %s$" % peer), r.seen)
        # boxes asked by the server
        self.assertIn("box 29941 style 0x40 param 3", out)
        self.assertIn("box-text 你好 style 0x30 param 5", out)
        # trustee changes
        self.assertIn("status [王五] 解除了托管状态", out)
        self.assertIn("status [王五] 进入了托管状态，现在由服务器暂时代他玩...", out)
        self.assertIn("status [王五] 因为超时进入了托管状态，现在由服务器暂时代他玩...", out)
        self.assertIn("box-text 您已进入游戏托管中，由服务器暂时代您玩（第 2 次，共 3 次）。 style 0x40 param 0", out)
        self.assertIn("box-text 您已解除托管状态，请继续游戏（0/1）。 style 0x40 param 5", out)
        self.assertIn("box 29940 style 0x0 param 5", out)
        self.assertIn("box-text 托管请求失败（原因 5）。 style 0x0 param 5", out)
        self.assertIn("box 29941 style 0x0 param 5", out)
        self.assertEqual(8, out.count("notify OnTrusteeChanged"))
        # final scores: result 0 shows nothing
        self.assertEqual(1, out.count("本盘最终得分"), out)
        self.assertIn("box-text 本盘最终得分：\n[%s] : 100\n[李四] : -20\n style 0x40 param 30" % ME, out)
        self.assertIn("status [王五] 托管退出了游戏\nnotify OnUserQuit 0x8000021A", out)
        self.assertIn("notify OnNoticePopup 0x00000249", out)
        self.assertIn("message 0x00000244 0 0  handled 1", out)
        self.assertIn("message 0x8000021C 0 0  handled 1", out)
        self.assertIn("flags quitAllowed 0 serverEnded 0", out)
        # registration: the value while connected, gone with the connection; the switcher told both
        self.assertRegex(out, r"mpid \d+ own 1")
        self.assertLess(out.index("switch-window 0x1212 1"), out.index("switch-window 0x1212 0"))
        self.assertTrue(r.has("mpid none"), out)
        # the end word: server ended, the connection dropped (reason 6)
        self.assertIn("flags quitAllowed 1 serverEnded 1 exitConfirmed 0 reason 6 connected 0", out)

    def test_a_link_is_not_opened_after_a_box_but_close_and_end_still_apply(self):
        r = Run("login\n" + AFTER_LOGIN +
                "notice server-text text=再见 style=1 expect=1 link=http://127.0.0.1:9/x close=1 end=1\n"
                "sleep 1\n", [LOGIN, "--text-result=2", "run:10", "flags"])
        self.assertIn("box-text 再见 style 0x1 param 0", r.out)
        self.assertNotIn("open-link", r.out)
        self.assertIn("flags quitAllowed 1 serverEnded 1", r.out)
        self.assertIn("connected 0", r.out)

    def test_questions_in_the_skinned_box_with_and_without_an_input_line(self):
        r = Run("login\n" + AFTER_LOGIN +
                "notice question number=7 input=1 text=你的名字?\n"
                "notice question number=9 style=1 text=继续吗?\nsleep 1\nnotice idle\nsleep 1\n",
                [LOGIN, "--skinned-question=乙丙", "count:3"])
        self.assertIn("skinned-question 你的名字? input 1", r.out)
        self.assertIn("skinned-question 继续吗? input 0", r.out)
        self.assertTrue(r.saw("^answer 7 1 乙丙$"), r.seen)
        self.assertTrue(r.saw("^answer 9 1 <none>$"), r.seen)

    def test_with_the_main_window_hidden_this_players_trustee_change_and_the_scores_show_nothing(self):
        r = Run("login\n" + AFTER_LOGIN +
                "notice trustee name=%s state=1 detail=0x0302\n"
                "notice trustee name=%s state=0\n"
                "notice final-scores result=1 scores=%s:100\nsleep 0.5\nnotice idle\nsleep 1\n" % (ME, ME, ME),
                [LOGIN, "--hidden-main-window", "count:4"])
        self.assertEqual(2, r.out.count("notify OnTrusteeChanged"), r.out)
        self.assertIn("message 0x80000233", r.out)
        self.assertNotIn("box", r.out)

    def test_refusals_kicks_and_the_closed_table(self):
        def refusal(reason, text):
            return ("login\n" + AFTER_LOGIN + "notice refused reason=%d text=%s\nsleep 1\n" % (reason, text),
                    [LOGIN, "run:10", "flags"])
        cases = [(1, "维护中", "box-text 服务器拒绝了您的连接：维护中 style 0x10 param 0", 1),
                 (2, "x", "box-text 服务器拒绝了您的连接，请稍后再试。 style 0x10 param 0", 2),
                 (4, ME, "box-text 您已经坐在这张牌桌上，不能重复进入。 style 0x10 param 0", 3),
                 (4, "李四", "box-text 座位已被 [李四] 占用，无法进入牌桌。 style 0x10 param 0", 3),
                 (8, "作弊", "box-text 您已被禁止进入牌桌：作弊 style 0x10 param 0", 4),
                 (3, "x", "box-text 服务器拒绝了您的连接（原因未知）。 style 0x10 param 0", 0)]
        jobs = [refusal(c[0], c[1]) for c in cases]
        jobs.append(("login\n" + AFTER_LOGIN + "notice kicked text=请离开\nsleep 1\n", [LOGIN, "run:10", "flags"]))
        jobs.append(("login\n" + AFTER_LOGIN + "notice table-closed\nsleep 1\n",
                     [LOGIN, "--main-window", "--on=0x80000219:flags", "run:3"]))
        results = runs(*jobs)
        for (reason, text, box, code), r in zip(cases, results):
            self.assertIn(box, r.out, "refusal %d %s" % (reason, text))
            self.assertIn("reason %d connected 0" % code, r.out, "refusal %d %s" % (reason, text))
        kicked, closed = results[-2:]
        self.assertIn("box-text 您被服务器请出了牌桌：请离开 style 0x10 param 0", kicked.out)
        self.assertIn("reason 5 connected 0", kicked.out)
        self.assertIn("box 29934 style 0x40 param 0", closed.out)
        self.assertIn("main-window WM_CLOSE", closed.out)
        self.assertIn("flags quitAllowed 1 serverEnded 1 exitConfirmed 0 reason 0 connected 1", closed.out)


if __name__ == "__main__":
    unittest.main()
