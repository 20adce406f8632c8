#!/usr/bin/env python3
"""Socket benchmark (prints figures; not a test). Under Wine, from the table server stand-in:
messages/s received and dispatched by CQVSocket (tools/netprobe) for a flood of 16-byte-body
messages, table notices/s handled inside the socket, MB/s for 60 KB messages plain and compressed, each next to a plain Winsock reader
(tools/netprobe/rawread) taking the same bytes from the same stand-in; and the direct connect time.

    python3 bench/net/net_bench.py        (inside a session: . scripts/session.sh; session_start)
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


def wire_size(size, compress):
    body = tablesrv.flood_body(size, compress)
    return len(tablesrv.compressed_message(0x2FF, body) if compress else tablesrv.message(0x2FF, body))


def run_probe(count, size, compress, mid=0x2FF, result=0):
    flood = "flood 0x%X %d size=%d result=%d%s\nwait-close 120\n" % (mid, count, size, result,
                                                                     " compress mixed" if compress else "")
    srv = tablesrv.Server(flood, out=None).start()
    r = wintest.run([os.path.join(BIN, "netprobe.exe"), "127.0.0.1", str(srv.port), "--quiet", "--quiet-status",
                     "count:%d" % count, "leave"], cwd=BIN, timeout=300)
    srv.stop()
    out = r.stdout.decode()
    m = re.search(r"count (\d+) in ([\d.]+) ms", out)
    if not m or int(m.group(1)) < count:
        raise SystemExit("netprobe did not finish: " + out)
    return float(m.group(2)) / 1000


def run_raw(count, size, compress, mode=None):
    flood = "flood 0x2FF %d size=%d%s\nwait-close 120\n" % (count, size, " compress mixed" if compress else "")
    srv = tablesrv.Server(flood, out=None).start()
    total = count * wire_size(size, compress)
    r = wintest.run([os.path.join(BIN, "rawread.exe"), "127.0.0.1", str(srv.port), str(total)] + ([mode] if mode else []),
                    cwd=BIN, timeout=300)
    srv.stop()
    m = re.search(r"rawread (\d+) bytes in ([\d.]+) ms", r.stdout.decode())
    if not m or int(m.group(1)) < total:
        raise SystemExit("rawread did not finish: " + r.stdout.decode())
    return float(m.group(2)) / 1000


def best(fn, *args, runs=3):
    return min(fn(*args) for _ in range(runs))


def main():
    print("CQVSocket under Wine, loopback, stand-in tools/tablesrv (best of 3 runs)")
    count = 100000
    t_sock, t_raw = best(run_probe, count, 16, False), best(run_raw, count, 16, False)
    t_framed = best(run_raw, count, 16, False, "framed")
    print("small messages (16-byte body, 24 bytes whole): socket %.0f msg/s, plain reader %.0f msg/s (ratio %.4f), "
          "plain reader reading header and body separately %.0f msg/s (ratio %.2f)"
          % (count / t_sock, count / t_raw, t_raw / t_sock, count / t_framed, t_framed / t_sock))
    # Table notices handled inside the socket: a quit flag (0x22D, a word kept) and another
    # player's trustee change (0x8000021B: decoding, a status line, the notification and the
    # receive bracket around it). The 24-byte ramp body names a player that is not this one.
    count = 20000
    for mid, result, label in ((0x22D, 0, "quit flag 0x22D"), (0x8000021B, 1, "trustee change 0x8000021B")):
        t = best(run_probe, count, 24, False, mid, result)
        print("table notices, %s: %.0f notices/s" % (label, count / t))
    for compress in (False, True):
        count, size = 1500, 60 * 1024
        wire = count * wire_size(size, compress)
        plain = count * (size + 8)
        t_sock, t_raw = best(run_probe, count, size, compress), best(run_raw, count, size, compress)
        label = "compressed" if compress else "plain"
        print("60 KB messages %s: socket %.1f MB/s of messages (%.1f MB/s on the wire), plain reader %.1f MB/s on the "
              "wire, ratio %.2f" % (label, plain / t_sock / 1e6, wire / t_sock / 1e6, wire / t_raw / 1e6, t_raw / t_sock))
    srv = tablesrv.Server("wait-close 5\n", out=None).start()
    r = wintest.run([os.path.join(BIN, "netprobe.exe"), "127.0.0.1", str(srv.port), "reconnect:20", "leave"], cwd=BIN)
    srv.stop()
    first = float(re.search(r"connect 1 in \d+ ms \(([\d.]+)\)", r.stdout.decode()).group(1))
    times = [float(t) for t in re.findall(r"reconnect 1 in ([\d.]+) ms", r.stdout.decode())]
    print("connect direct, loopback: first in the process %.2f ms; then median %.2f ms, min %.2f ms over %d"
          % (first, statistics.median(times), min(times), len(times)))


if __name__ == "__main__":
    main()
