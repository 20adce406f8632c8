#!/usr/bin/env python3
"""Benchmark of Tunelet.exe under Wine (prints figures; not a test).

  python3 player/shell/bench/tunelet_bench.py            (in a Wine session: DISPLAY, WINEPREFIX)

Sound goes to an ALSA file device whose streams are consumed at their real-time rate by a small
C program (pace.c), so wave-out runs as against a sound card. Measured:
  - latency: request sent -> device opened, and -> first data at the device (median of 10);
    includes the shell's 62 ms queue timer, by design;
  - CPU and memory of the Tunelet process (Wine's audio threads included) with 1, 8 and 32 sounds;
  - the number of sounds at once before anything drops: a stream that never opened, a
    "waveout init failed" line, or silence inside a stream (the writer fell behind the device).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import tunelet_wine_test as t  # noqa: E402

FORMAT = (22050, 2, 16)  # a typical game sound
DROP_STEPS = [int(x) for x in os.environ.get("DROP_STEPS", "8 16 32 48 64 96 128 192 255").split()]
CLK = os.sysconf("SC_CLK_TCK")


def build_pacer(folder):
    exe = os.path.join(folder, "pace")
    subprocess.run(["cc", "-O2", "-o", exe, os.path.join(HERE, "pace.c")], check=True)
    return exe


class BenchServer(t.Server):
    def __init__(self, folder, pacer):
        self.folder = folder
        conf = os.path.join(folder, "asound.conf")
        with open(conf, "w") as f:
            f.write('pcm.!default { type file slave.pcm "null" format "raw" file "|exec %s %%r %%c %%b %s/s" }\n'
                    'ctl.!default { type hw card 0 }\n' % (pacer, folder))
        env = dict(os.environ, ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:" + conf)
        self.proc = subprocess.Popen(["wine", os.path.join(t.wintest.bin_dir(), "Tunelet.exe")], cwd=folder, env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.capture = t.Capture(folder)

    def pid(self):
        """The Linux process that runs Tunelet.exe (wine's loader may hand over to another)."""
        for _ in range(100):
            out = subprocess.run(["pgrep", "-f", "Tunelet.exe"], capture_output=True, text=True).stdout.split()
            for p in out:
                try:
                    with open("/proc/%s/cmdline" % p, "rb") as f:
                        cmd = f.read()
                except OSError:
                    continue
                if b"Tunelet.exe" in cmd and os.path.realpath("/proc/%s/cwd" % p) == os.path.realpath(self.folder):
                    return int(p)
            time.sleep(0.1)
        raise RuntimeError("Tunelet process not found")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK


def memory_kb(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            k, _, v = line.partition(":")
            if k in ("VmRSS", "RssAnon"):
                values[k] = int(v.split()[0])
    return values


def measure(pid, seconds):
    c0, w0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - c0) / (time.monotonic() - w0), memory_kb(pid)


def threads(pid):
    try:
        return len(os.listdir("/proc/%d/task" % pid))
    except OSError:
        return 0


def stop_all(client, capture, timeout=30, pid=None):
    client.send(t.CMD_STOP_ALL)
    capture.wait(lambda s: all(x["done"] for x in s), timeout)
    # The server counts a sound until its thread has ended (at most 32 at once): let the stopped
    # ones end before the next step, so that they do not take its places.
    if pid:
        end, last, since = time.monotonic() + timeout, threads(pid), time.monotonic()
        while time.monotonic() < end and time.monotonic() - since < 3.0:
            time.sleep(0.1)
            now = threads(pid)
            if now != last:
                last, since = now, time.monotonic()


def clear(folder):
    for name in os.listdir(folder):
        if name.startswith("s."):
            os.remove(os.path.join(folder, name))


def delivery(capture, stopped_ns, per_second):
    """Per stream: the sound's own bytes that reached the device (Wine's silence padding left
    out) over what the time between its opening and the stop request would have carried."""
    ratios = []
    for s in capture.streams():
        content = len(t.without_gaps(t.Capture.data(s), FORMAT[2], FORMAT[1]))
        ratios.append(content / ((stopped_ns - s["start"]) / 1e9 * per_second))
    return ratios


def main():
    folder = tempfile.mkdtemp(prefix="tunelet-bench-")
    pacer = build_pacer(folder)
    wav = os.path.join(folder, "tone.wav")
    t.sox(wav, *FORMAT, 2.0)
    server = BenchServer(folder, pacer)
    client = t.Client()
    pid = server.pid()
    try:
        # Latency of one sound.
        opened, first = [], []
        for _ in range(10):
            clear(folder)
            sent = time.time_ns()
            client.send(t.CMD_NO_MUTE, wav)
            server.capture.wait(lambda s: s and os.path.exists(s[0]["path"].replace(".part", "") + ".first")
                                or any(os.path.exists(x["path"] + ".first") for x in s), 5)
            (s,) = server.capture.streams()
            with open(s["path"] + ".first") as f:
                first_ns = int(f.read())
            opened.append((s["start"] - sent) / 1e6)
            first.append((first_ns - sent) / 1e6)
            stop_all(client, server.capture, pid=pid)
        print("latency, request -> device open:        median %.1f ms (min %.1f, max %.1f)"
              % (statistics.median(opened), min(opened), max(opened)))
        print("latency, request -> first data at device: median %.1f ms (min %.1f, max %.1f)"
              % (statistics.median(first), min(first), max(first)))

        # CPU and memory per playing sound.
        clear(folder)
        idle_cpu, idle_mem = measure(pid, 3)
        print("idle: CPU %.2f %%, RSS %d KiB (anonymous %d KiB)" % (idle_cpu, idle_mem["VmRSS"], idle_mem["RssAnon"]))
        for n in (1, 8, 32):
            clear(folder)
            client.send(t.CMD_LOOP | t.CMD_NO_MUTE, *[wav] * n)
            server.capture.wait(lambda s: len(s) >= n, 20)
            time.sleep(1.5)
            cpu, mem = measure(pid, 4)
            print("%2d sounds: CPU %.2f %% (%.3f %% per sound), RSS %d KiB (%+.0f KiB per sound, anonymous %+.0f)"
                  % (n, cpu, (cpu - idle_cpu) / n, mem["VmRSS"], (mem["VmRSS"] - idle_mem["VmRSS"]) / n,
                     (mem["RssAnon"] - idle_mem["RssAnon"]) / n))
            stop_all(client, server.capture, pid=pid)

        # How many at once before anything drops: a stream that does not open, an open failure, or
        # a sound whose data reaches the device slower than one sound alone does (its writer fell behind).
        per_second = FORMAT[0] * FORMAT[1] * FORMAT[2] // 8
        baseline = None
        for n in [1] + DROP_STEPS:
            clear(folder)
            log_before = len(server.log())
            client.send(t.CMD_LOOP | t.CMD_NO_MUTE, *[wav] * n)
            server.capture.wait(lambda s: len(s) >= n, 30)
            time.sleep(4)
            stopped = time.time_ns()
            stop_all(client, server.capture, 60, pid=pid)
            ratios = delivery(server.capture, stopped, per_second)
            failures = [l for l in server.log()[log_before:] if "failed" in l]
            mid = statistics.median(ratios) if ratios else 0.0
            print("%3d sounds: %d streams opened, %d open failures, data delivered %.2f of real time (median;"
                  " %.2f..%.2f)" % (n, len(ratios), len(failures), mid, min(ratios or [0]), max(ratios or [0])))
            if baseline is None:
                baseline = mid
                continue
            # Wine pads streams with silence on this device, so one sound alone is the yardstick.
            if len(ratios) < n or failures or mid < 0.5 * baseline:
                print("drops start at %d sounds at once" % n)
                break
        else:
            print("no drops up to %d sounds at once" % DROP_STEPS[-1])
    finally:
        client.close()
        server.stop()
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
