#!/usr/bin/env python3
"""Prints the demo's table script for tools/tablesrv: a short game at table 12 for demo_player.

The login is granted with four players; once the client's frame stands (0x208) the game runs:
a web notice from the server (with --page-port: the notice page of tools/gamepage), a player
drops out and comes back, another goes into trustee play, points arrive, the final
scores, and the server's text announcing the end of the game, after which the client leaves
(0x202) and ends by itself. The pauses leave the demo time for its screenshots."""
import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from table_peer import login_reply, points, server_text  # noqa: E402

PLAYERS = ["demo_player", "东风客", "南风客", "西风客"]


def name_field(name, width=20):
    return name.encode("gbk").ljust(width, b"\0")[:width]


def hexbody(data):
    return "hex:" + data.hex()


def notice_steps(page_port):
    """A web notice from the server, shown for the demo's screenshot (the page from tools/gamepage)."""
    if not page_port:
        return []
    return ["notice popup title=本周活动 url=http://127.0.0.1:%d/notice.html a=480 b=300" % page_port, "sleep 8"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page-port", type=int, default=0, help="the game page server's port (for the web notice)")
    a = ap.parse_args()
    steps = [
        "on 0x200 send 0x80000200 result=1 body=%s" % login_reply(PLAYERS),
        # The exit request, should the player confirm leaving: granted.
        "on 0x21A send 0x8000021A result=1 body=%s" % hexbody(name_field(PLAYERS[0])),
        "expect 0x208 timeout=90",
        "transform send=add/8/69069/1 recv=xor/16/1664525/1013904223 skey=0x1234 rkey=0xABCDEF01",
        # Time for the page to paint and for the exit confirmation the demo opens and cancels.
        "sleep 14",
    ] + notice_steps(a.page_port) + [
        "send 0x229 body=%s" % hexbody(name_field("南风客")),          # drops out
        "sleep 1",
        "send 0x22A body=%s" % hexbody(name_field("南风客")),          # comes back
        "sleep 1",
        # 西风客 goes into trustee play (state 1), then the points of the hand.
        "send 0x8000021B result=1 body=%s" % hexbody(struct.pack("<HH", 1, 0) + name_field("西风客")),
        "sleep 1",
        points("demo_player", 1800), points("东风客", 650), points("南风客", 120), points("西风客", 4200),
        "sleep 3",  # the points in the chat pane, photographed
        # Final scores: 28-byte entries (name, a value for the chat pane, score), compressed.
        "send 0x80000233 result=1 compress body=%s" % hexbody(b"".join(
            name_field(n) + struct.pack("<ii", i, s) for i, (n, s) in enumerate(
                zip(PLAYERS, (24, -8, -16, 0))))),
        "sleep 3",  # the scores in the chat pane, photographed
        server_text("本局游戏结束，感谢您的参与！"),
        "expect 0x202 timeout=120",
        "wait-close 10",
    ]
    print("# The demo's game (made by scripts/demo_table.py).")
    print("\n".join(steps))


if __name__ == "__main__":
    main()
