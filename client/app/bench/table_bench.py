"""The client at its table: start-up times, memory and notice rate. Prints figures; not a test.

    table_bench.py [RUNS] [NOTICES] [ID]  (default 5 runs, 20000 notices 0x229; run inside a session:
                                         . scripts/session.sh; session_start)

Each run: the table server stand-in (tools/tablesrv, loopback) grants the login; the lobby
stand-in starts Tessaro.exe; from the client's process start (the lobby's "started" line) three
moments are taken: login granted and frame shown (the client's log lines, whose time stamps
have milliseconds), game page painted (the page's tiles seen on the screen, polled). The page
animates (its wall's tiles move without pause) from then on. In the last run, with the page up:
memory of Tessaro.exe and of its Chromium (the browser process and all its children; proportional
set sizes, so pages they share are counted once),
then NOTICES player-dropped notices (0x229) flooded by the stand-in and one points message
(0xB009) behind them: the rate is NOTICES over the time until the client logs the points.
Medians over RUNS.
"""
import datetime
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.join(ROOT, "tools", "tablesrv"))
sys.path.insert(0, os.path.join(HERE, ".."))
import wintest  # noqa: E402
import tablesrv  # noqa: E402
import table_peer  # noqa: E402
import frame_wine_test as ft  # noqa: E402

LOG_TIME = re.compile(r"^\[(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}):(\d{3}) ")


class DrivenServer(tablesrv.Server):
    """The stand-in whose connection the benchmark drives step by step (no script)."""

    def play(self, sock):
        self.conn = tablesrv.Connection(sock, self.rules, self.log)
        self.conn.closed.wait(600)


def log_time(log, text):
    """Epoch seconds of the first log line containing text, or None."""
    for line in log.splitlines():
        if text in line:
            m = LOG_TIME.match(line)
            if m:
                t = datetime.datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S")
                return t.timestamp() + int(m.group(2)) / 1000.0
    return None


def rss_kb(pid):
    """Proportional set size (shared pages split between their users, so a tree's sum counts
    them once), or the resident size where the kernel gives no PSS."""
    for name, key in (("smaps_rollup", "Pss:"), ("status", "VmRSS:")):
        try:
            with open("/proc/%d/%s" % (pid, name)) as f:
                for line in f:
                    if line.startswith(key):
                        return int(line.split()[1])
        except OSError:
            pass
    return 0


def processes():
    """(pid, ppid, cmdline) of every Linux process."""
    out = []
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % d, "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
            with open("/proc/%s/stat" % d) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        out.append((int(d), ppid, cmd))
    return out


def memory(folder, win_pid):
    """Resident KB of the client's Wine process and of its Chromium tree."""
    procs = processes()
    client = sum(rss_kb(p) for p, _, cmd in procs if "Tessaro.exe" in cmd and os.path.basename(folder) in cmd)
    roots = [p for p, _, cmd in procs if "webpane-%s-" % win_pid in cmd and "chrom" in cmd.lower()]
    children = {}
    for p, pp, _ in procs:
        children.setdefault(pp, []).append(p)
    tree, todo = set(), list(roots)
    while todo:
        p = todo.pop()
        if p not in tree:
            tree.add(p)
            todo.extend(children.get(p, []))
    return client, sum(rss_kb(p) for p in tree), len(tree)


def one_run(notices=0, notice_id="0x229"):
    run = ft.ClientRun()
    run.table.stop()
    run.table = DrivenServer(table_peer.granted(), out=None).start()
    with open(os.path.join(run.share, "LangRsc.ini"), "rb") as f:
        text = f.read()
    with open(os.path.join(run.share, "LangRsc.ini"), "wb") as f:
        f.write(text.replace(b"&cpu=%Cpu%", b"&cpu=%Cpu%&animate=1"))
    try:
        values = list(ft.VALUES)
        values[7] = str(run.table.port)
        run.lobby, run.pid = wintest.start_client(run.dir, run.share, values)
        t0 = time.time()
        frame = run.frame(timeout_ms=60000)
        if not frame:
            raise RuntimeError("no frame\n" + run.log())
        page = run.page_painted(frame, timeout=60)
        page_s = time.time() - t0 if page > 5000 else None
        log = run.log()
        login_s = log_time(log, "table login granted") - t0
        frame_s = log_time(log, "main frame shown") - t0
        extra = {}
        if notices:
            time.sleep(2)  # the page settles into its animation
            extra["memory"] = memory(run.dir.path, run.pid)
            conn = run.table.conn
            start = time.time()
            tablesrv.run_step(conn, "flood", {"args": [notice_id, str(notices)], "size": "20"})
            tablesrv.run_step(conn, "send", {"args": ["0xB009"], "body": table_peer.points(
                "bench-end", 1).split("body=")[1]})
            while "points of [bench-end]" not in run.log() and time.time() - start < 300:
                time.sleep(0.01)
            end = log_time(run.log(), "points of [bench-end]")
            extra["rate"] = notices / (end - start) if end else None
        return login_s, frame_s, page_s, extra
    finally:
        run.close()


def median(values):
    values = [v for v in values if v is not None]
    return "median %.2f s (min %.2f, max %.2f)" % (statistics.median(values), min(values), max(values)) \
        if values else "never"


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    notices = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    notice_id = sys.argv[3] if len(sys.argv) > 3 else "0x229"
    logins, frames, pages = [], [], []
    extra = {}
    for i in range(runs):
        login_s, frame_s, page_s, e = one_run(notices if i == runs - 1 else 0, notice_id)
        extra.update(e)
        logins.append(login_s)
        frames.append(frame_s)
        pages.append(page_s)
        print("run %d: login granted %.2f s, frame shown %.2f s, game page painted %s" % (
            i + 1, login_s, frame_s, "%.2f s" % page_s if page_s else "never"))
    print("lobby start to login granted: %s over %d runs" % (median(logins), runs))
    print("lobby start to frame shown: %s" % median(frames))
    print("lobby start to game page painted: %s" % median(pages))
    if "memory" in extra:
        client, chromium, count = extra["memory"]
        print("memory with the page up: Tessaro.exe %.1f MB, Chromium %.1f MB (%d processes)"
              % (client / 1024.0, chromium / 1024.0, count))
    if extra.get("rate"):
        print("notices handled while the page animates: %.0f per second (%d notices %s)"
              % (extra["rate"], notices, notice_id))
    return 0


if __name__ == "__main__":
    sys.exit(main())
