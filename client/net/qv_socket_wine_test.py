"""CQVSocket under Wine: the real socket (tools/netprobe) against the table server stand-in."""
import os
import re
import socket
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "tablesrv"))
import proxy_peers  # noqa: E402
import tablesrv  # noqa: E402
import wintest  # noqa: E402

PROXY_KEY = r"HKCU\Software\Qorvan\Game\Share\Proxy"


def set_socks(server, port, version, user="", password=""):
    values = [("ProxyEnable", "REG_DWORD", "1"), ("SocksServer", "REG_SZ", server),
              ("SocksPort", "REG_DWORD", str(port)), ("SocksVersion", "REG_DWORD", str(version)),
              ("UserName", "REG_SZ", user), ("Password", "REG_SZ", password)]
    for name, kind, data in values:
        wintest.run(["reg", "add", PROXY_KEY, "/v", name, "/t", kind, "/d", data, "/f"])


def clear_socks():
    wintest.run(["reg", "delete", PROXY_KEY, "/f"])


class Probe:
    def __init__(self, script, args, folder=None, ticket=False, timeout=90):
        self.server = tablesrv.Server(script, out=None, ticket_port=0 if ticket else None).start()
        exe = os.path.join(folder or wintest.bin_dir(), "netprobe.exe")
        r = wintest.run([exe, "127.0.0.1", str(self.server.port)] + list(args), cwd=folder or wintest.bin_dir(),
                        timeout=timeout)
        self.out = r.stdout.decode("gbk", "replace").replace("\r", "")
        self.lines = self.out.splitlines()
        self.server.stop()

    def messages(self):
        return [l.split() for l in self.lines if l.startswith("message ")]

    def server_saw(self, pattern):
        return any(re.search(pattern, l) for l in self.server.lines)


class Framing(unittest.TestCase):
    def test_headers_in_chunks_of_1_to_7_bytes_short_and_long(self):
        script = "".join("send 0x229 body=text:chunk%d chunk=%d delay=0.01\n" % (n, n) for n in range(1, 8))
        script += "send 0x8000021A result=3 body=text:long chunk=1 delay=0.01\nsend 0x244\nwait-close 20\n"
        p = Probe(script, ["count:9", "leave"])
        msgs = p.messages()
        self.assertEqual(9, len(msgs), p.out)
        for n in range(1, 8):
            self.assertEqual(["message", "0x00000229", str(len("chunk%d" % n)), "0", ("chunk%d" % n).encode().hex()],
                             msgs[n - 1][:5])
        self.assertEqual(["0x8000021A", "4", "3"], msgs[7][1:4])
        self.assertEqual(["0x00000244", "0", "0"], msgs[8][1:4])

    def test_65536_bytes_are_sent_65537_refused_with_string_29674(self):
        p = Probe("expect 0x300 timeout=30\nwait-close 20\n", ["send:0x300:65528", "send:0x301:65529", "run:1", "leave"])
        self.assertIn("send 0x300 -> 1", p.out)
        self.assertIn("send 0x301 -> 0", p.out)
        self.assertIn("box 29674 style 0x40", p.out)
        self.assertTrue(p.server_saw(r"^recv 0x00000300 65528 "), p.server.lines)
        self.assertFalse(p.server_saw(r"^recv 0x00000301"))

    def test_leave_sends_0x202_and_closes(self):
        p = Probe("expect 0x202 timeout=30\nwait-close 20\n", ["leave"])
        self.assertTrue(p.server_saw("expected 0x00000202"), p.server.lines)
        self.assertTrue(p.server_saw("client-closed"))
        self.assertIn("left", p.out)

    def test_messages_sent_before_the_server_closes_are_still_dispatched(self):
        p = Probe("send 0x229 body=text:a\nsend 0x22A body=text:b\nclose\n", ["run:10"])
        self.assertEqual(["0x00000229", "0x0000022A"], [m[1] for m in p.messages()], p.out)
        self.assertIn("closed error 0", p.out)
        self.assertIn("box 29900", p.out)


class Compression(unittest.TestCase):
    SCRIPT = ("send 0x80000233 result=4 body=repeat:5000:61 compress chunk=700\n"
              "send 0x229 body=text:after compress\n")

    def test_with_the_module_bodies_are_decompressed(self):
        # The refusal's id has bit 30 set and is never decompressed: its plain body arrives
        # (a body taken for compressed data would end the connection without the message).
        p = Probe(self.SCRIPT + "send 0xFFFFFFFF result=2 body=le32:2\nwait-close 20\n", ["count:3", "leave"])
        msgs = p.messages()
        self.assertEqual(3, len(msgs), p.out)
        self.assertEqual(["0x80000233", "5000", "4", "61" * 48], msgs[0][1:5])
        self.assertEqual("after".encode().hex(), msgs[1][4])
        self.assertEqual(["0xFFFFFFFF", "4", "2", "02000000"], msgs[2][1:5])

    def test_without_the_module_a_compressed_message_ends_the_connection(self):
        folder = wintest.TempFolder()
        try:
            folder.copy_in("netprobe.exe")
            p = Probe(self.SCRIPT + "wait-close 20\n", ["run:15"], folder=folder.path)
        finally:
            folder.cleanup()
        self.assertEqual([], p.messages(), p.out)
        self.assertIn("closed error 0", p.out)
        self.assertIn("box 29900", p.out)


class Transforms(unittest.TestCase):
    def test_installed_by_0x160_from_the_next_byte_in_both_directions(self):
        script = ("send 0x229 body=text:before\n"
                  "transform send=add/8/69069/1 recv=xor/16/1664525/1013904223 skey=0x1234 rkey=0xABCDEF01\n"
                  "send 0x229 body=text:after1 chunk=3 delay=0.01\n"
                  "send 0x80000233 result=9 body=repeat:3000:7a compress chunk=5\n"
                  "expect 0x300 timeout=30\nsend 0x22A body=text:after2 chunk=1\nwait-close 20\n")
        p = Probe(script, ["count:4", "send:0x300:20", "count:5", "leave"])
        msgs = p.messages()
        self.assertEqual(["0x00000229", "0x00000160", "0x00000229", "0x80000233", "0x0000022A"],
                         [m[1] for m in msgs], p.out)
        body160 = msgs[1][4]
        self.assertTrue(body160.startswith("34120000" + "01efcdab" + "0c000000" + "0c000000" + "0208"), body160)
        self.assertEqual("handled", msgs[1][5])
        self.assertEqual("1", msgs[1][6])
        self.assertEqual("after1".encode().hex(), msgs[2][4])
        self.assertEqual("7a" * 48, msgs[3][4])
        self.assertEqual("after2".encode().hex(), msgs[4][4])
        self.assertTrue(p.server_saw(r"^recv 0x00000300 20 0 " + "".join("%02x" % ((i * 7 + 1) & 0xFF) for i in range(20))),
                        p.server.lines)
        self.assertTrue(p.server_saw("expected 0x00000300"))


def set_tunnel(server_port, proxy_port=None):
    values = [("ProxyEnable", "REG_DWORD", "1"), ("SocksVersion", "REG_DWORD", "1"),
              ("HttpProxyType", "REG_DWORD", "2" if proxy_port else "0"),
              ("TransServer", "REG_SZ", "127.0.0.1"), ("TransServerPort", "REG_DWORD", str(server_port))]
    if proxy_port:
        values += [("HttpProxyServer", "REG_SZ", "127.0.0.1"), ("HttpProxyPort", "REG_DWORD", str(proxy_port))]
    for name, kind, data in values:
        wintest.run(["reg", "add", PROXY_KEY, "/v", name, "/t", kind, "/d", data, "/f"])


class Tunnel(unittest.TestCase):
    """The framing, compression and transforms are the same over every tunnel route."""

    @classmethod
    def setUpClass(cls):
        cls.peers = [proxy_peers.start_tunnel("tunnel"), proxy_peers.start_http(),
                     proxy_peers.start_http(name="http_noconnect", connect_ports=[443])]

    @classmethod
    def tearDownClass(cls):
        for peer in cls.peers:
            peer.stop()

    def tearDown(self):
        clear_socks()

    def test_messages_and_transforms_through_each_route(self):
        tunnel, http, noconnect = self.peers
        script = ("send 0x229 body=text:before\n"
                  "transform send=add/8/69069/1 recv=xor/16/1664525/1013904223 skey=0x1234 rkey=0xABCDEF01\n"
                  "send 0x80000233 result=9 body=repeat:3000:7a compress chunk=5\n"
                  "expect 0x300 timeout=30\nsend 0x22A body=text:after chunk=1\nwait-close 20\n")
        for name, proxy in (("GET/POST straight", None), ("CONNECT through tinyproxy", http.port),
                            ("GET/POST through tinyproxy", noconnect.port)):
            with self.subTest(name):
                set_tunnel(tunnel.port, proxy)
                p = Probe(script, ["--tunnel", "count:3", "send:0x300:20", "count:4", "leave"])
                self.assertIn("connect 1", p.out)
                self.assertEqual(["0x00000229", "0x00000160", "0x80000233", "0x0000022A"],
                                 [m[1] for m in p.messages()], p.out)
                self.assertEqual("after".encode().hex(), p.messages()[3][4])
                self.assertTrue(p.server_saw("expected 0x00000300"), p.server.lines)
                self.assertTrue(p.server_saw("expected 0x00000202") or p.server_saw("recv 0x00000202"),
                                p.server.lines)


class Waits(unittest.TestCase):
    def test_reply_for_dispatch_is_dispatched_kept_reply_is_not(self):
        script = ("on 0x120 send 0x80000120 result=5 body=text:d\n"
                  "on 0x121 send 0x80000121 result=6 body=text:k\nwait-close 20\n")
        p = Probe(script, ["wait:0x120:dispatch", "wait:0x121:keep", "run:0.5", "leave"])
        self.assertEqual(["0x80000120"], [m[1] for m in p.messages()], p.out)
        self.assertIn("wait 0x120 -> 1 kept none", p.out)
        self.assertIn("wait 0x121 -> 1 kept 0x80000121", p.out)

    def test_other_requests_are_refused_while_the_login_waits(self):
        script = ("expect 0x100\nsend 0x305 body=text:n\nsleep 0.5\nsend 0x80000100 result=1\n"
                  "expect 0x401 timeout=20\nwait-close 20\n")
        p = Probe(script, ["--on=0x305:send:0x400", "wait:0x100:dispatch", "send:0x401", "run:0.5", "leave"])
        self.assertIn("send 0x400 -> 0", p.out)
        self.assertIn("wait 0x100 -> 1", p.out)
        self.assertIn("send 0x401 -> 1", p.out)
        self.assertFalse(p.server_saw(r"^recv 0x00000400"))
        self.assertTrue(p.server_saw("expected 0x00000401"))

    def test_an_eleventh_wait_fails_and_closes(self):
        script = "".join("send 0x306 body=le32:%d\n" % i for i in range(11)) + "wait-close 30\n"
        p = Probe(script, ["--boxes=0", "--timeout=25", "--on=0x306:wait:0:dispatch:0x80000999", "run:20"])
        waits = [l for l in p.lines if l.startswith("wait 0x0")]
        self.assertEqual(11, len(waits), p.out)
        self.assertTrue(all(" -> 0 " in w for w in waits), p.out)
        self.assertIn("closed error", p.out)
        self.assertEqual(11, len(p.messages()))

    def test_time_out_with_boxes_off_fails_with_10060(self):
        p = Probe("wait-close 30\n", ["--boxes=0", "--timeout=2", "wait:0x130:keep"])
        self.assertIn("wait 0x130 -> 0 kept none lastError 10060 wsa 10203", p.out)
        self.assertIn("closed error 10060", p.out)
        self.assertNotIn("box ", p.out)

    def test_time_out_question_answered_no_cancels_without_a_closing_box(self):
        p = Probe("wait-close 30\n", ["--boxes=1", "--timeout=2", "--answer=no", "wait:0x131:keep"])
        self.assertIn("box 29910 style 0x24", p.out)
        self.assertIn("wait 0x131 -> 0", p.out)
        self.assertNotIn("box 29907", p.out)

    def test_time_out_question_answered_yes_keeps_waiting(self):
        p = Probe("on 0x132 sleep 3.5\non 0x132 send 0x80000132 result=1\nwait-close 30\n",
                  ["--boxes=1", "--timeout=1", "--answer=yes", "wait:0x132:keep", "leave"])
        self.assertIn("box 29910 style 0x24", p.out)
        self.assertIn("wait 0x132 -> 1 kept 0x80000132", p.out)

    def test_the_outside_cancel_flag_ends_a_wait_with_10200_and_no_box(self):
        p = Probe("wait-close 30\n", ["--boxes=1", "--timeout=20", "--cancel-after=1", "wait:0x133:keep"])
        self.assertIn("cancel pressed", p.out)
        self.assertIn("wait 0x133 -> 0 kept none lastError 10200", p.out)
        self.assertNotIn("box ", p.out)

    def test_modal_bracket_holds_messages_and_replays_the_read_notice(self):
        script = "sleep 0.5\nsend 0x229 body=text:held\nwait-close 20\n"
        p = Probe(script, ["modal:2", "run:1", "leave"])
        begin, end = p.lines.index("modal begin"), p.lines.index("modal end")
        at = [i for i, l in enumerate(p.lines) if l.startswith("message 0x00000229")]
        self.assertEqual(1, len(at), p.out)
        self.assertGreater(at[0], end)
        self.assertGreater(end, begin)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Failures(unittest.TestCase):
    def test_refused_connection_reports_29901(self):
        port = free_port()
        r = wintest.run([os.path.join(wintest.bin_dir(), "netprobe.exe"), "127.0.0.1", str(port)],
                        cwd=wintest.bin_dir())
        out = r.stdout.decode("gbk", "replace")
        self.assertIn("connect 0", out)
        self.assertIn("lastError 10061", out)
        self.assertIn("box 29901 style 0x30", out)

    def test_hostile_server_input_ends_the_connection_cleanly(self):
        cases = {
            "length past what arrives": "send 0x229 body=text:abc length=100000\nsleep 0.5\nclose\n",
            "length 0xFFFFFFF0": "send 0x229 length=0xFFFFFFF0\nwait-close 10\n",
            "garbage compressed data": "raw hex:29020040" + "0c000000" + "10000000" + "6e6f742d7a6c6962\nwait-close 10\n",
            "length word larger than the data": "send 0x229 body=text:short compress lengthword=1000\nsleep 1\nclose\n",
            "length word beyond any ratio": "send 0x229 body=text:short compress lengthword=0x7FFFFFFF\nwait-close 10\n",
            "peer closes mid-header": "raw hex:2902000005\nclose\n",
            "peer closes mid-body": "send 0x229 body=repeat:50:62 truncate=30\nclose\n",
            "malformed 0x160": "transform blob=le32:1,2,12,12+hex:09000000010000000000000000000000010000000000000000\n"
                               "wait-close 10\n",
        }
        for what, script in cases.items():
            with self.subTest(what):
                p = Probe(script, ["--timeout=20", "run:12"])
                self.assertIn("closed error", p.out, what + "\n" + p.out)
                self.assertRegex(p.out, r"end connected 0 ", what)
                if what == "length word larger than the data":
                    self.assertEqual(1, len(p.messages()), p.out)  # the shorter result is what counts


class Socks(unittest.TestCase):
    """ConnectServer through the user's SOCKS5 proxy (microsocks with user name and password)."""

    @classmethod
    def setUpClass(cls):
        cls.proxy = proxy_peers.start_socks5_auth()

    @classmethod
    def tearDownClass(cls):
        cls.proxy.stop()

    def tearDown(self):
        clear_socks()

    def test_messages_flow_through_the_proxy(self):
        set_socks("127.0.0.1", self.proxy.port, 5, proxy_peers.USER, proxy_peers.PASSWORD)
        p = Probe("send 0x229 body=text:via\nexpect 0x202 timeout=20\nwait-close 20\n", ["count:1", "leave"])
        self.assertIn("connect 1", p.out)
        self.assertEqual("via".encode().hex(), p.messages()[0][4], p.out)
        self.assertTrue(p.server_saw("expected 0x00000202"), p.server.lines)

    def test_wrong_password_gives_10202_and_an_unreachable_proxy_10201(self):
        set_socks("127.0.0.1", self.proxy.port, 5, proxy_peers.USER, "wrong")
        p = Probe("wait-close 5\n", [])
        self.assertIn("connect 0", p.out)
        self.assertIn("lastError 10202", p.out)
        self.assertIn("box 29905", p.out)
        set_socks("127.0.0.1", free_port(), 5)
        p = Probe("wait-close 5\n", [])
        self.assertIn("lastError 10201", p.out)
        self.assertIn("box 29904", p.out)


class Ticket(unittest.TestCase):
    def ticket(self, result, name="player01", service=True):
        server = tablesrv.Server("", out=None, ticket_port=0, ticket_result=result, ticket="T-42").start()
        port = server.ticket_port if service else free_port()
        r = wintest.run([os.path.join(wintest.bin_dir(), "ticketprobe.exe"), "127.0.0.1", str(port), name,
                         "LOBBY-TICKET"], cwd=wintest.bin_dir())
        server.stop()
        return r.stdout.decode("gbk", "replace"), server.lines

    def test_granted_refused_and_no_service(self):
        out, lines = self.ticket(1)
        self.assertIn("ticket result 0 value 7 ticket [T-42]", out)
        self.assertIn("ticket-request 0x65B 148 player01 LOBBY-TICKET", lines)
        out, _ = self.ticket(2)
        self.assertIn("ticket result 3 value 0 ticket []", out)
        out, _ = self.ticket(1, service=False)
        self.assertIn("ticket result 1 value 0 ticket []", out)

    def test_a_25_character_name_is_sent_as_19(self):
        out, lines = self.ticket(1, name="abcdefghijklmnopqrstuvwxy")
        self.assertIn("ticket-request 0x65B 148 abcdefghijklmnopqrs LOBBY-TICKET", lines)


if __name__ == "__main__":
    unittest.main()
