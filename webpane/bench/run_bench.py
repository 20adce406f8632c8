"""Figures of the pane under Wine, next to Chromium alone started headless from a Linux shell.

    run_bench.py [--by-process] [--runs N] <bin folder>

Prints: start-up to the first painted page, address to painted page, frames a second of an
animated page, CPU of the pane's processes meanwhile and their memory (proportional set size).
Figures move from run to run by as much as the gaps between pane and Chromium: with --runs N
the two take turns N times and the medians and the spread of the ratios are printed at the end.
"""
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wine"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import chromium_alone  # noqa: E402
import pane_server  # noqa: E402

WINE = os.path.join(HERE, "..", "..", "scripts", "wine-run")
TICK = os.sysconf("SC_CLK_TCK")
# --by-process: the animated page's CPU also split by kind of process (Chromium's browser, GPU,
# renderer; the Wine host and launcher; wineserver and Xvfb, which the totals leave out).
BY_PROCESS = "--by-process" in sys.argv
if BY_PROCESS:
    sys.argv.remove("--by-process")


def pids_with(text):
    found = []
    for path in glob.glob("/proc/[0-9]*/cmdline"):
        try:
            with open(path, "rb") as f:
                if text.encode() in f.read():
                    found.append(int(path.split("/")[2]))
        except OSError:
            pass
    return found


def cpu_seconds(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/stat" % p) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total / TICK


def pss_mb(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def process_kind(pid):
    """A short name for what a process is, from its command line."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return None
    line = b" ".join(args)
    name = os.path.basename(args[0]).decode(errors="replace") if args and args[0] else "?"
    if b"chromium" in args[0]:
        m = re.search(rb"--type=([a-z-]+)", line)
        kind = m.group(1).decode() if m else "browser"
        if b"--utility-sub-type=" in line:
            kind += ":" + re.search(rb"--utility-sub-type=([\w.]+)", line).group(1).decode().split(".")[-1]
        return "chromium " + kind
    if name in ("sh", "bash"):
        return "shell"
    if name.endswith(".exe") or b".exe" in line:
        exe = [a for a in args if a.lower().endswith(b".exe")]
        return "wine " + (os.path.basename(exe[0].decode(errors="replace").replace("\\", "/")) if exe else name)
    return name


def all_cpu():
    """CPU seconds of every process now, by pid."""
    out = {}
    for path in glob.glob("/proc/[0-9]*/stat"):
        pid = int(path.split("/")[2])
        out[pid] = cpu_seconds([pid])
    return out


def print_by_process(side, before, secs, mine):
    """CPU of each kind of process between before and now, as % of one core; mine: pids of this side."""
    after = all_cpu()
    kinds = {}
    for pid, t in after.items():
        used = t - before.get(pid, 0)
        if used <= 0:
            continue
        kind = process_kind(pid)
        if kind is None or (pid not in mine and not kind.startswith(("wineserver", "Xvfb"))):
            continue
        kinds[kind] = kinds.get(kind, 0) + used
    for kind, used in sorted(kinds.items(), key=lambda kv: -kv[1]):
        print("%s by-process %-28s %5.1f%%" % (side, kind, 100 * used / secs))


def anchor(base):
    """Chromium alone: start, screencast the same pages, same figures."""
    with chromium_alone.ChromiumAlone(800, 600, "webpane-anchor-") as c:
        c.frame_after_load(base + "/color?c=ff8000")
        print("anchor first_page_frame_ms %.0f" % ((time.time() - c.t0) * 1000))
        # The same ten pages as the pane's: five colours in turn, each a picture unlike the last.
        colours = ["00c000", "c00000", "0000c0", "c0c000", "00c0c0"]
        loads = sorted(c.frame_after_load(base + "/color?c=%s&i=%d" % (colours[i % 5], i)) for i in range(10))
        print("anchor navigate_to_frame_ms median %.0f min %.0f max %.0f" % (loads[5], loads[0], loads[-1]))
        c.dt.send("Page.navigate", {"url": base + "/anim"}, c.session)
        end = time.time() + 1.5
        pids = None
        frames = 0
        while True:
            m = c.next_frame()
            if m.get("method") == "Page.screencastFrame" and pids is not None:
                frames += 1
            if pids is None and time.time() > end:
                pids = pids_with(c.profile)
                cpu0, a0 = cpu_seconds(pids), time.time()
                every = all_cpu() if BY_PROCESS else None
                end = a0 + 5
            elif pids is not None and time.time() > end:
                break
        secs = time.time() - a0
        print("anchor anim fps %.1f cpu %.0f%% (of one core) pss %.0f MB"
              % (frames / secs, 100 * (cpu_seconds(pids) - cpu0) / secs, pss_mb(pids)))
        if BY_PROCESS:
            print_by_process("anchor", every, secs, set(pids))


def pane(bindir, base):
    work = tempfile.mkdtemp(prefix="webpane-bench-")
    env = dict(os.environ, WEBPANE_TEST_BASE=base, WEBPANE_BENCH_TEMP="Z:" + work.replace("/", "\\"))
    host = subprocess.Popen([WINE, os.path.join(bindir, "webpane_bench.exe")], cwd=bindir, env=env,
                            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    pids, cpu0, a0 = [], 0, 0
    for line in host.stdout:
        line = line.strip()
        if line == "anim-begin":
            profile = glob.glob(os.path.join(work, "webpane-*"))[0]
            pids = pids_with(profile) + [host.pid]
            cpu0, a0 = cpu_seconds(pids), time.time()
            every = all_cpu() if BY_PROCESS else None
        elif line.startswith("anim-end"):
            secs = time.time() - a0
            print("pane anim" + line[len("anim-end"):] + " cpu %.0f%% (of one core) pss %.0f MB (Chromium and the Wine host)"
                  % (100 * (cpu_seconds(pids) - cpu0) / secs, pss_mb(pids)))
            print("pane host alone: pss %.0f MB" % pss_mb([host.pid]))
            if BY_PROCESS:
                print_by_process("pane", every, secs, set(pids))
        else:
            print("pane " + line)
    host.wait()
    # The launcher's watchdog removes the profile folder once Chromium has ended.
    end = time.time() + 10
    while glob.glob(os.path.join(work, "webpane-*")) and time.time() < end:
        time.sleep(0.1)
    subprocess.call(["rm", "-rf", work])


class Tee:
    """Standard output that also keeps what was written."""

    def __init__(self, out):
        self.out, self.text = out, []

    def write(self, text):
        self.text.append(text)
        return self.out.write(text)

    def flush(self):
        self.out.flush()


FIGURES = [  # name, pane's line, anchor's line (a number after each)
    ("start to first page painted (ms)", r"pane first_page_painted_ms ([\d.]+)", r"anchor first_page_frame_ms ([\d.]+)"),
    ("LoadURL to painted, median (ms)", r"pane loadurl_to_paint_ms median ([\d.]+)",
     r"anchor navigate_to_frame_ms median ([\d.]+)"),
    ("animated page fps", r"pane anim .*fps ([\d.]+)", r"anchor anim fps ([\d.]+)"),
    ("animated page CPU (% of a core)", r"pane anim .*cpu ([\d.]+)%", r"anchor anim .*cpu ([\d.]+)%"),
    ("memory, PSS (MB)", r"pane anim .*pss ([\d.]+) MB", r"anchor anim .*pss ([\d.]+) MB"),
]


def summary(texts):
    """Medians over the runs, and the median and spread of the runs' own ratios."""
    print("\n%d runs: pane median / Chromium alone median; ratio median (lowest-highest run)" % len(texts))
    for name, pane_re, anchor_re in FIGURES:
        pairs = []
        for text in texts:
            a, b = re.search(pane_re, text), re.search(anchor_re, text)
            if a and b:
                pairs.append((float(a.group(1)), float(b.group(1))))
        if not pairs:
            continue
        ratios = sorted(p / q for p, q in pairs if q)
        print("  %-34s %7.1f / %7.1f   %.2fx (%.2f-%.2f)" % (
            name, statistics.median(p for p, _ in pairs), statistics.median(q for _, q in pairs),
            statistics.median(ratios), ratios[0], ratios[-1]))


def main():
    runs = 1
    if "--runs" in sys.argv:
        at = sys.argv.index("--runs")
        runs = int(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    server = pane_server.serve()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    texts = []
    for run in range(runs):
        if runs > 1:
            print("run %d" % (run + 1))
        tee = Tee(sys.stdout)
        sys.stdout = tee
        try:
            pane(os.path.abspath(sys.argv[1]), base)
            anchor(base)
        finally:
            sys.stdout = tee.out
        texts.append("".join(tee.text))
    if runs > 1:
        summary(texts)
    server.shutdown()


if __name__ == "__main__":
    main()
