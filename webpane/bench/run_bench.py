"""Figures of the pane under Wine, next to Chromium alone started headless from a Linux shell.

    run_bench.py <bin folder>

Prints: start-up to the first painted page, address to painted page, frames a second of an
animated page, CPU of the pane's processes meanwhile and their memory (proportional set size).
"""
import glob
import os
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


def anchor(base):
    """Chromium alone: start, screencast the same pages, same figures."""
    with chromium_alone.ChromiumAlone(800, 600, "webpane-anchor-") as c:
        c.frame_after_load(base + "/color?c=ff8000")
        print("anchor first_page_frame_ms %.0f" % ((time.time() - c.t0) * 1000))
        loads = sorted(c.frame_after_load(base + "/color?c=00c000&i=%d" % i) for i in range(10))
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
                end = a0 + 5
            elif pids is not None and time.time() > end:
                break
        secs = time.time() - a0
        print("anchor anim fps %.1f cpu %.0f%% (of one core) pss %.0f MB"
              % (frames / secs, 100 * (cpu_seconds(pids) - cpu0) / secs, pss_mb(pids)))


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
        elif line.startswith("anim-end"):
            secs = time.time() - a0
            print("pane anim" + line[len("anim-end"):] + " cpu %.0f%% (of one core) pss %.0f MB (Chromium and the Wine host)"
                  % (100 * (cpu_seconds(pids) - cpu0) / secs, pss_mb(pids)))
            print("pane host alone: pss %.0f MB" % pss_mb([host.pid]))
        else:
            print("pane " + line)
    host.wait()
    # The launcher's watchdog removes the profile folder once Chromium has ended.
    end = time.time() + 10
    while glob.glob(os.path.join(work, "webpane-*")) and time.time() < end:
        time.sleep(0.1)
    subprocess.call(["rm", "-rf", work])


def main():
    server = pane_server.serve()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    pane(os.path.abspath(sys.argv[1]), base)
    anchor(base)
    server.shutdown()


if __name__ == "__main__":
    main()
