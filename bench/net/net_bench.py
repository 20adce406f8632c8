#!/usr/bin/env python3
"""Socket benchmark (prints figures; not a test). Under Wine, from the table server stand-in:
messages/s received and dispatched by CQVSocket (tools/netprobe) for a flood of 16-byte-body
messages, table notices/s handled inside the socket, MB/s for 60 KB messages plain and compressed, each next to a plain Winsock reader
(tools/netprobe/rawread) taking the same bytes from the same stand-in with 64 KB reads (the
limit); for compressed messages also next to a plain reader that inflates each message with
zlib (the fair limit there: the socket must inflate too). Times run from the first message
(socket) or byte (readers), so that connecting and the stand-in's start count for neither. Each
pair runs back to back, best of RUNS; the load average is printed with the figures (the machine
may be shared).

    python3 bench/net/net_bench.py [RUNS]   (inside a session: . scripts/session.sh; session_start)
"""
import os
import re
import statistics
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.join(ROOT, "tools", "tablesrv"))
import tablesrv  # noqa: E402
import wintest  # noqa: E402

BIN = wintest.bin_dir()


def load():
    return "load %.2f %.2f %.2f" % os.getloadavg()


def wire_size(size, compress):
    body = tablesrv.flood_body(size, compress)
    return len(tablesrv.compressed_message(0x2FF, body) if compress else tablesrv.message(0x2FF, body))


def flood(count, size, compress, mid=0x2FF, result=0):
    """The flood starts when the reader sends 0x2FE, so that no bytes pile up before it reads."""
    return "on 0x2FE flood 0x%X %d size=%d result=%d%s\nwait-close 300\n" % (mid, count, size, result,
                                                                            " compress mixed" if compress else "")


def run_probe(count, size, compress, mid=0x2FF, result=0):
    srv = tablesrv.Server(flood(count, size, compress, mid, result), out=None).start()
    r = wintest.run([os.path.join(BIN, "netprobe.exe"), "127.0.0.1", str(srv.port), "--quiet", "--quiet-status",
                     "send:0x2FE", "count:%d" % count, "leave"], cwd=BIN, timeout=600)
    srv.stop()
    out = r.stdout.decode()
    m = re.search(r"count (\d+) in [\d.]+ ms \(from the first message ([\d.]+) ms\)", out)
    if not m or int(m.group(1)) < count:
        raise SystemExit("netprobe did not finish: " + out)
    return float(m.group(2)) / 1000


def run_raw(count, size, compress, mode=None):
    srv = tablesrv.Server(flood(count, size, compress), out=None).start()
    total = count * wire_size(size, compress)
    r = wintest.run([os.path.join(BIN, "rawread.exe"), "127.0.0.1", str(srv.port), str(total), mode or "plain", "go"],
                    cwd=BIN, timeout=600)
    srv.stop()
    out = r.stdout.decode()
    m = re.search(r"rawread (\d+) bytes in [\d.]+ ms \(from the first byte ([\d.]+) ms\)", out)
    if not m or int(m.group(1)) < total:
        raise SystemExit("rawread did not finish: " + out)
    if mode == "inflate" and "(%d messages inflated)" % count not in out:
        raise SystemExit("rawread did not inflate every message: " + out)
    return float(m.group(2)) / 1000


def pairs(runs, count, size, compress, modes):
    """Best time of the socket and of each plain reader mode, each run back to back."""
    best = {}
    for _ in range(runs):
        for mode in ("socket",) + modes:
            t = run_probe(count, size, compress) if mode == "socket" else run_raw(count, size, compress, mode)
            best[mode] = min(best.get(mode, t), t)
    return best


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    print("CQVSocket under Wine, loopback, stand-in tools/tablesrv; best of %d back-to-back runs; %s" % (runs, load()))
    count = 1000000
    b = pairs(runs, count, 16, False, (None,))
    # Two reads a message are slow under Wine: a tenth of the flood gives its rate.
    framed = min(run_raw(count // 10, 16, False, "framed") for _ in range(runs)) * 10
    print("small messages (16-byte body, 24 bytes whole), %d: socket %.0f msg/s (%.1f MB/s), plain reader %.0f msg/s "
          "(ratio %.2f), plain reader reading header and body separately %.0f msg/s (ratio %.2f); %s"
          % (count, count / b["socket"], count * 24 / b["socket"] / 1e6, count / b[None], b[None] / b["socket"],
             count / framed, framed / b["socket"], load()))
    # Table notices handled inside the socket: a quit flag (0x22D, a word kept) and another
    # player's trustee change (0x8000021B: decoding, a status line, the notification and the
    # receive bracket around it). The 24-byte ramp body names a player that is not this one.
    count = 20000
    for mid, result, label in ((0x22D, 0, "quit flag 0x22D"), (0x8000021B, 1, "trustee change 0x8000021B")):
        t = min(run_probe(count, 24, False, mid, result) for _ in range(runs))
        print("table notices, %s: %.0f notices/s; %s" % (label, count / t, load()))
    count, size = 1500, 60 * 1024
    plain = count * (size + 8)
    b = pairs(runs, count, size, False, (None,))
    print("60 KB messages plain, %d: socket %.0f msg/s, %.1f MB/s; plain reader %.1f MB/s; ratio %.2f; %s"
          % (count, count / b["socket"], plain / b["socket"] / 1e6, plain / b[None] / 1e6, b[None] / b["socket"], load()))
    wire = count * wire_size(size, True)
    b = pairs(runs, count, size, True, (None, "inflate"))
    print("60 KB messages compressed (%.1f KB on the wire), %d: socket %.0f msg/s, %.1f MB/s of messages (%.1f MB/s on "
          "the wire); plain reader %.1f MB/s on the wire (ratio %.2f, reads only); plain reader inflating with zlib "
          "%.1f MB/s of messages (ratio %.2f: the one to judge by); %s"
          % (wire_size(size, True) / 1024, count, count / b["socket"], plain / b["socket"] / 1e6, wire / b["socket"] / 1e6,
             wire / b[None] / 1e6, b[None] / b["socket"], plain / b["inflate"] / 1e6, b["inflate"] / b["socket"], load()))
    srv = tablesrv.Server("wait-close 5\n", out=None).start()
    r = wintest.run([os.path.join(BIN, "netprobe.exe"), "127.0.0.1", str(srv.port), "reconnect:20", "leave"], cwd=BIN)
    srv.stop()
    first = float(re.search(r"connect 1 in \d+ ms \(([\d.]+)\)", r.stdout.decode()).group(1))
    times = [float(t) for t in re.findall(r"reconnect 1 in ([\d.]+) ms", r.stdout.decode())]
    print("connect direct, loopback: first in the process %.2f ms; then median %.2f ms, min %.2f ms over %d"
          % (first, statistics.median(times), min(times), len(times)))


if __name__ == "__main__":
    main()
