"""The table server stand-in (tools/tablesrv) for Wine tests that need a client at its table:
scripts that grant the login and bodies of the notices the shell reacts to."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "tablesrv"))
import tablesrv  # noqa: E402

PLAYERS = ["player01", "东风客", "南风客", "西风客"]


def login_reply(names=PLAYERS, chat=0x1234, block=b"blk"):
    """Body of a granted login reply: count, chat value, 48-byte entries (value, name at 4,
    text at 24), one data block."""
    body = struct.pack("<HH", len(names), chat)
    for i, name in enumerate(names):
        raw = name.encode("gbk")
        body += struct.pack("<I", 100 + i) + raw.ljust(20, b"\0")[:20] + raw.ljust(24, b"\0")[:24]
    return "hex:" + (body + struct.pack("<I", len(block)) + block).hex()


def granted(names=PLAYERS):
    """The rule that answers the login (0x200) with a granted reply."""
    return "on 0x200 send 0x80000200 result=1 body=%s\n" % login_reply(names)


def server_text(text, close=0, end=0):
    """0x225 with its text in the message (source 0), no link, code page 936 after the texts."""
    raw = text.encode("gbk") + b"\0" + b"\0"
    head = struct.pack("<iiiiiii", 0, 0, 1, -1, close, end, len(raw))
    return "send 0x225 body=hex:" + (head + raw + struct.pack("<I", 936)).hex()


def points(name, value, failure=0, text=""):
    """0xB009: points of a player, or a failure notice."""
    body = struct.pack("<iii", 7, 0, failure) + text.encode("gbk").ljust(128, b"\0")[:128] + \
        name.encode("gbk").ljust(20, b"\0")[:20] + struct.pack("<i", value)
    return "send 0xB009 body=hex:" + body.hex()


def start(script):
    """A stand-in on a free loopback port playing the script to each client (quiet)."""
    return tablesrv.Server(script, out=None).start()


def seated(script="wait-close 300", name="player01"):
    """A stand-in that grants the login, answers the exit request as granted for `name`, and
    plays `script`."""
    return start(granted() + "on 0x21A send 0x8000021A result=1 body=text:%s+zeros:%d\n"
                 % (name, 20 - len(name.encode("gbk"))) + script)


def confirm_exit(pid, timeout_ms=15000):
    """Presses the confirm button of the client's exit confirmation once it shows; False when it
    never did."""
    import wintest
    if not wintest.wait_window(timeout_ms=timeout_ms, pid=pid, visible=True, title="退出游戏",
                               **{"class": "#32770"}):
        return False
    wintest.probe("press", "--pid", pid, "--class", "#32770", "--title", "退出游戏", "--id", 1)
    return True


def close_client(pid, running, timeout=15):
    """Closes the client's main frame and confirms leaving if it asks (a watching client does
    not): returns once it asked, or when `running()` says it ended, or after `timeout` seconds."""
    import time
    import wintest
    wintest.probe("close", "--pid", pid, "--class", "TessaroMainFrame")
    end = time.time() + timeout
    while running() and time.time() < end:
        if confirm_exit(pid, timeout_ms=300):
            return
