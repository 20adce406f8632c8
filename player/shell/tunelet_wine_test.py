"""Tunelet.exe under Wine with its real wave-out: requests go in through the request tool,
what reached the device comes out of an ALSA file device (alsa_capture.py, one file per
stream, consumed at the real-time rate) and is compared with the files sox made."""
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import wintest  # noqa: E402
import alsa_capture  # noqa: E402

CMD_LOOP, CMD_STOP, CMD_STOP_OTHERS, CMD_STOP_ALL, CMD_NO_MUTE = 1, 2, 4, 8, 16


# A tone kept away from zero, so that no sample of it reads as silence.
TONE = ["sine", "440", "vol", "0.4", "dcshift", "0.5"]


def sox(path, rate, channels, bits, seconds, *effects):
    subprocess.run(["sox", "-q", "-n", "-r", str(rate), "-c", str(channels), "-b", str(bits), path,
                    "synth", str(seconds)] + list(effects or TONE), check=True)


def pcm_of(path):
    """The samples sox reads from a file, as raw bytes."""
    return subprocess.run(["sox", "-q", path, "-t", "raw", "-"], check=True, capture_output=True).stdout


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body


def wav_bytes(rate, channels, bits, chunks):
    align = channels * bits // 8
    fmt = chunk(b"fmt ", struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits))
    body = b"WAVE" + b"".join(c if c != "fmt" else fmt for c in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


class Capture:
    """The streams that reached the device: name -> (rate, channels, bits), done or still open."""

    def __init__(self, folder):
        self.folder = folder

    def streams(self, finished_only=False):
        out = []
        for p in sorted(glob.glob(os.path.join(self.folder, "s.*.raw*"))):
            m = re.search(r"s\.(\d+)\.(\d+)_(\d+)_(\d+)\.raw(\.part)?$", p)
            if not m or (finished_only and m.group(5)):
                continue
            out.append(dict(path=p, start=int(m.group(1)), rate=int(m.group(2)), channels=int(m.group(3)),
                            bits=int(m.group(4)), done=not m.group(5)))
        return out

    def by_rate(self, rate):
        return [s for s in self.streams() if s["rate"] == rate]

    def wait(self, predicate, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate(self.streams()):
                return True
            time.sleep(0.05)
        return predicate(self.streams())

    def wait_done(self, count, timeout=10.0):
        self.wait(lambda s: len(s) >= count and all(x["done"] for x in s), timeout)
        return self.streams()

    def clear(self):
        for s in self.streams():
            if s["done"]:
                os.remove(s["path"])

    @staticmethod
    def data(stream):
        path = stream["path"]
        if not stream["done"] and not os.path.exists(path):
            path = path[: -len(".part")]
        with open(path, "rb") as f:
            return f.read()


def strip_silence(pcm, bits, channels):
    """Leading and trailing silent frames dropped (Wine may pad a stream with silence)."""
    frame = channels * bits // 8
    silent = (b"\x80" if bits == 8 else b"\x00") * frame
    start, end = 0, len(pcm) - len(pcm) % frame
    while start < end and pcm[start:start + frame] == silent:
        start += frame
    while end > start and pcm[end - frame:end] == silent:
        end -= frame
    return pcm[start:end]


def without_gaps(pcm, bits, channels, min_frames=64):
    """pcm with every run of at least min_frames silent frames taken out. Wine keeps the device
    fed with silence whenever a stream runs short (at its start and end, and whenever the test
    device stalls the process): the samples themselves pass unchanged, only such runs are added."""
    frame = channels * bits // 8
    silent = (b"\x80" if bits == 8 else b"\x00") * frame
    out, i, n = [], 0, len(pcm) - len(pcm) % frame
    while i < n:
        j = i
        while j < n and pcm[j:j + frame] == silent:
            j += frame
        if j - i >= min_frames * frame:
            i = j
            continue
        if j > i:
            out.append(pcm[i:j])
            i = j
            continue
        out.append(pcm[i:i + frame])
        i += frame
    return b"".join(out)


class Client:
    """One request tool process with its own client window, driven line by line."""

    def __init__(self, show=False, wait_ms=10000):
        exe = os.path.join(wintest.bin_dir(), "tunereq.exe")
        args = [wintest.WINE_RUN, exe, "--wait", str(wait_ms), "--stdin"] + (["--show"] if show else [])
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        first = self._line(30)
        m = re.match(r"window (0x[0-9A-F]+) pid (\d+)", first)
        assert m, "request tool did not start: %r" % first
        self.window, self.pid = int(m.group(1), 16), int(m.group(2))

    def _line(self, timeout=20):
        result = []
        t = threading.Thread(target=lambda: result.append(self.proc.stdout.readline()))
        t.start()
        t.join(timeout)
        return result[0].decode("gbk", "replace").strip() if result else ""

    def command(self, line):
        self.proc.stdin.write((line + "\n").encode("gbk"))
        self.proc.stdin.flush()
        reply = self._line()
        assert reply in ("sent", "ok"), "%s -> %r" % (line, reply)

    def send(self, flags, *paths, count=None, window=None, repeat=None):
        words = ["send", "--flags", str(flags)]
        if count is not None:
            words += ["--count", str(count)]
        if repeat is not None:
            words += ["--repeat", str(repeat)]
        if window is not None:
            words += ["--window", str(window)]
        self.command(" ".join(words + ['"%s"' % wintest.winpath(p) if os.path.isabs(p) else p for p in paths]))

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"close\n")
                self.proc.stdin.flush()
            except OSError:
                pass
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for pipe in (self.proc.stdin, self.proc.stdout):
            try:
                pipe.close()
            except OSError:
                pass


class Server:
    """A Tunelet.exe process whose sound goes to a capture folder, with its log in its own folder."""

    def __init__(self, folder):
        self.folder = folder
        conf = os.path.join(folder, "asound.conf")
        with open(conf, "w") as f:
            f.write(alsa_capture.config(folder))
        env = dict(os.environ, ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:" + conf)
        # wine itself, not the wine-run helper: that one points ALSA at the project's null device.
        self.proc = subprocess.Popen(["wine", os.path.join(wintest.bin_dir(), "Tunelet.exe")],
                                     cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.capture = Capture(folder)

    def alive(self):
        return self.proc.poll() is None

    def log(self):
        try:
            with open(os.path.join(self.folder, "tunelet.log"), "rb") as f:
                lines = f.read().decode("gbk", "replace").splitlines()
        except FileNotFoundError:
            return []
        return [line[line.index("]") + 1:] for line in lines if "]" in line]

    def stop(self):
        if self.alive():
            self.proc.kill()
        self.proc.wait()

    def threads(self):
        """Threads of the server process (Wine's own included)."""
        try:
            return len(os.listdir("/proc/%d/task" % self.proc.pid))
        except OSError:
            return 0


class TempDir:
    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tunelet-")

    def file(self, name):
        return os.path.join(self.path, name)


class Serving(unittest.TestCase):
    """One server and two clients for the whole class; each test starts from a quiet device."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = TempDir()
        cls.server = Server(cls.tmp.path)
        cls.a = Client()
        cls.b = Client()

    @classmethod
    def tearDownClass(cls):
        cls.a.close()
        cls.b.close()
        cls.server.stop()
        subprocess.run(["rm", "-rf", cls.tmp.path])

    def setUp(self):
        for c in (self.a, self.b):
            c.send(CMD_STOP_ALL)
        self.capture = self.server.capture
        self.capture.wait(lambda s: all(x["done"] for x in s), 5)
        self.capture.clear()
        self.assertTrue(self.server.alive())

    def make(self, name, rate, channels=1, bits=16, seconds=0.3, *effects):
        path = self.tmp.file(name)
        sox(path, rate, channels, bits, seconds, *effects)
        return path

    def assert_played(self, stream, pcm, bits, channels):
        got = Capture.data(stream)
        self.assertEqual(without_gaps(pcm, bits, channels), without_gaps(got, bits, channels))

    # -- formats and chunks -------------------------------------------------------------------

    def test_each_pcm_format_reaches_the_device_unchanged(self):
        cases = [(8000, 1, 8), (22050, 2, 8), (11025, 1, 16), (44100, 2, 16)]
        paths = [self.make("f%d_%d_%d.wav" % c, *c) for c in cases]
        self.a.send(CMD_NO_MUTE, *paths)
        streams = self.capture.wait_done(len(cases))
        self.assertEqual(sorted(cases), sorted((s["rate"], s["channels"], s["bits"]) for s in streams))
        for (rate, channels, bits), path in zip(cases, paths):
            (stream,) = self.capture.by_rate(rate)
            pcm = pcm_of(path)
            self.assert_played(stream, pcm, bits, channels)

    def test_two_data_chunks_play_in_order_across_list_and_odd_chunks(self):
        pcm = pcm_of(self.make("src.wav", 16000, 1, 16, 0.4))
        first, second = pcm[:5001 * 2], pcm[5001 * 2:]
        data = wav_bytes(16000, 1, 16, [chunk(b"LIST", b"INFOISFT\x03\x00\x00\x00ab\x00"), "fmt",
                                        chunk(b"junk", b"odd"), chunk(b"data", first),
                                        chunk(b"LIST", b"INFO"), chunk(b"data", second)])
        path = self.tmp.file("chunks.wav")
        with open(path, "wb") as f:
            f.write(data)
        self.a.send(CMD_NO_MUTE, path)
        (stream,) = self.capture.wait_done(1)
        self.assert_played(stream, first + second, 16, 1)

    # -- loop and stop ------------------------------------------------------------------------

    def test_loop_repeats_until_stopped_by_a_path_in_other_letter_case(self):
        path = self.make("Loop.wav", 16000, 1, 16, 0.15, "sine", "300-900", "vol", "0.4", "dcshift", "0.5")
        pcm = pcm_of(path)
        self.a.send(CMD_LOOP | CMD_NO_MUTE, path)
        self.assertTrue(self.capture.wait(lambda s: s and os.path.getsize(s[0]["path"]) > 4 * len(pcm)))
        self.assertFalse(self.capture.streams()[0]["done"])
        self.a.send(CMD_STOP, path.upper())
        stopped = time.monotonic()
        (stream,) = self.capture.wait_done(1, 5)
        self.assertTrue(stream["done"])
        # The buffers already queued still play (a second of sound here), then the device closes.
        self.assertLess(time.monotonic() - stopped, 3.0)
        got = without_gaps(Capture.data(stream), 16, 1)
        # Whole passes back to back, ending after a buffer: the stop is seen at a buffer boundary.
        self.assertGreater(len(got), 4 * len(pcm))
        self.assertTrue((pcm * (len(got) // len(pcm) + 1)).startswith(got))
        self.assertIn(len(got) % len(pcm), (0, 4096))

    def start_loops(self, client, rates):
        # 16-bit stereo at high rates: the queued buffers drain in a fifth of a second after a stop.
        paths = [self.make("r%d.wav" % r, r, 2, 16, 0.3) for r in rates]
        client.send(CMD_LOOP | CMD_NO_MUTE, *paths)
        self.assertTrue(self.capture.wait(lambda s: {x["rate"] for x in s} >= set(rates)))
        return paths

    def assert_running(self, running, stopped, settle=1.0):
        """Sounds at the rates in stopped end within settle seconds; those in running go on."""
        end = time.monotonic() + settle + 1.0
        while time.monotonic() < end:
            if all(all(s["done"] for s in self.capture.by_rate(r)) for r in stopped):
                break
            time.sleep(0.05)
        for r in stopped:
            self.assertTrue(all(s["done"] for s in self.capture.by_rate(r)), "%d still playing" % r)
        for r in running:
            self.assertTrue(any(not s["done"] for s in self.capture.by_rate(r)), "%d stopped" % r)

    def test_stop_file_stop_others_and_stop_all_touch_only_what_they_name(self):
        x, y, z = self.start_loops(self.a, [32000, 44100, 48000])
        (w,) = self.start_loops(self.b, [24000])
        self.a.send(CMD_STOP, y.replace("r44100.wav", "R44100.WAV"))
        self.assert_running([32000, 48000, 24000], [44100])
        self.a.send(CMD_STOP | CMD_STOP_OTHERS, x.replace(".wav", ".WAV"))  # B's sound is not A's
        self.assert_running([32000, 24000], [48000])
        self.a.send(CMD_STOP, "no_dot_here")  # selects no player
        self.a.send(CMD_STOP)  # N = 0 with a bare stop: an empty path stops nothing
        self.assert_running([32000, 24000], [])
        self.a.send(CMD_STOP_ALL | CMD_LOOP)  # N = 0
        self.assert_running([24000], [32000])
        self.b.send(CMD_STOP_ALL | CMD_STOP, w.replace("r16000", "other"))  # the path is ignored
        self.assert_running([], [24000])

    def test_stop_others_with_no_path_stops_every_sound_of_the_client(self):
        self.start_loops(self.a, [32000, 44100])
        self.a.send(CMD_STOP | CMD_STOP_OTHERS)
        self.assert_running([], [32000, 44100])

    def test_stop_others_without_stop_is_a_play_request(self):
        path = self.make("p.wav", 12000, 1, 8, 0.1)
        self.a.send(CMD_STOP_OTHERS | CMD_NO_MUTE, path)
        (stream,) = self.capture.wait_done(1)
        self.assert_played(stream, pcm_of(path), 8, 1)

    def test_three_paths_start_three_sounds_in_order(self):
        rates = [8000, 11025, 16000]
        paths = [self.make("o%d.wav" % r, r, 1, 16, 0.3) for r in rates]
        self.a.send(CMD_NO_MUTE, *paths)
        streams = self.capture.wait_done(3)
        self.assertEqual(sorted(rates), sorted(s["rate"] for s in streams))
        starts = [self.capture.by_rate(r)[0]["start"] for r in rates]
        self.assertLess(max(starts) - min(starts), 500e6, "started at the same queue run")

    # -- bounds ---------------------------------------------------------------------------------

    def test_a_flood_is_bounded_stopped_and_followed_by_a_clean_sound(self):
        flood = self.make("flood.wav", 22050, 1, 16, 0.3)
        idle_threads = self.server.threads()
        peak = [idle_threads]
        done = threading.Event()

        def watch():
            while not done.is_set():
                peak[0] = max(peak[0], self.server.threads())
                time.sleep(0.02)
        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            self.a.send(CMD_NO_MUTE, flood, repeat=3000)
            self.a.send(CMD_STOP_ALL)
            # Every sound ends: nothing is left playing once the stopped devices have drained.
            self.assertTrue(self.capture.wait(lambda s: all(x["done"] for x in s), 60), "sounds left playing")
        finally:
            done.set()
            watcher.join()
        self.assertTrue(self.server.alive(), "server ended")
        # At most 32 sounds at once: each is a job thread and Wine's thread for its device, on
        # top of what the idle server runs (unbounded, a flood reached hundreds).
        self.assertLessEqual(peak[0] - idle_threads, 2 * 32 + 16, "peak %d threads" % peak[0])
        self.assertGreater(peak[0], idle_threads + 4, "the count sees the sounds' threads")
        log = self.server.log()
        self.assertFalse([l for l in log if "thread not started" in l])
        # How much is refused depends on how fast the flood comes in; never a line per request.
        refused = [l for l in log if "play requests refused" in l]
        self.assertLess(len(refused), 100, "one line per burst, not per request")
        # The server answers at once and plays to the sample.
        self.capture.clear()
        after = self.make("after_flood.wav", 16000, 1, 16, 0.3)
        self.a.send(CMD_NO_MUTE, after)
        (stream,) = self.capture.wait_done(1, 5)
        self.assert_played(stream, pcm_of(after), 16, 1)

    # -- malformed requests and refused files --------------------------------------------------

    def test_malformed_requests_change_nothing(self):
        path = self.make("m.wav", 8000, 1, 8, 0.1)
        wp = wintest.winpath(path).encode("gbk")
        hexpath = wp.hex()
        for raw in ["raw 0x1", "raw 0x1 2C0A01",  # shorter than the client handle
                    "raw 0x1 HANDLE " + hexpath,  # path without its NUL
                    "raw 0x3 HANDLE " + hexpath + "00" + hexpath + "00",  # three announced, two present
                    "raw 0x2 HANDLE " + hexpath + "00" + hexpath]:
            self.a.command(raw)
        self.a.send(CMD_NO_MUTE, path[:-4] + ".ogg", path[:-4], path + "x")
        self.a.send(CMD_NO_MUTE, "C:\\" + "d" * 300 + ".wav")
        time.sleep(1.0)
        self.assertEqual([], self.capture.streams())
        self.assertTrue(self.server.alive())
        log = self.server.log()
        self.assertTrue(any(re.fullmatch(r"\[player/shell/PlayerCommand:\d+\]path 1 of 307 bytes is too long, dropped",
                                         l) for l in log), log[-5:])
        self.assertTrue(any("ends inside path 3" in l for l in log))
        # The same server still plays a good request.
        self.a.send(CMD_NO_MUTE, path)
        self.assertEqual(1, len(self.capture.wait_done(1)))

    def test_refused_files_log_their_exact_cause_and_play_nothing(self):
        good_fmt = "fmt"
        cases = [
            ("small.wav", b"RIFF\x04\x00\x00\x00WAV", "size too small"),
            ("rifx.wav", b"RIFX\x04\x00\x00\x00WAVE", "RiffHeader id=0x58464952"),
            ("avi.wav", b"RIFF\x04\x00\x00\x00AVI ", "RiffHeader format=0x20495641"),
            ("nofmt.wav", b"RIFF\x04\x00\x00\x00WAVE", "no fmt info"),
            ("float.wav", None, "AudioFormat=3"),
            ("nodata.wav", wav_bytes(8000, 1, 8, [good_fmt, chunk(b"LIST", b"INFO")]), "no data info"),
            ("long.wav", wav_bytes(8000, 1, 8, [good_fmt]) + b"data" + struct.pack("<I", 1000) + b"\x80" * 10,
             "no data info"),
        ]
        paths = []
        for name, data, _ in cases:
            path = self.tmp.file(name)
            if data is None:
                subprocess.run(["sox", "-q", "-n", "-r", "8000", "-c", "1", "-e", "floating-point", "-b", "32", path,
                                "synth", "0.1", "sine", "440"], check=True)
            else:
                with open(path, "wb") as f:
                    f.write(data)
            paths.append(path)
        self.a.send(CMD_NO_MUTE, *paths)
        end = time.monotonic() + 5
        while time.monotonic() < end and sum("open failed" in l for l in self.server.log()) < len(cases):
            time.sleep(0.1)
        log = self.server.log()
        for (name, _, cause), path in zip(cases, paths):
            wp = wintest.winpath(path)
            self.assertIn("[CWavFile::InitFileInfo]file(%s),%s" % (wp, cause), log)
            self.assertTrue(any(re.fullmatch(r"\[player/wav/WavFilePlayer:\d+\]file\(%s\),open failed" % re.escape(wp), l)
                                for l in log), name)
        self.assertEqual([], self.capture.streams())

    # -- muting follows the foreground ----------------------------------------------------------

    def test_muted_sound_is_silence_of_the_same_length_and_resumes_in_place(self):
        # A rising tone kept away from zero: every position is recognisable and never silent.
        path = self.make("mute.wav", 16000, 1, 16, 6.0, "sine", "200-2000", "vol", "0.3", "dcshift", "0.5")
        pcm = pcm_of(path)
        front = Client(show=True)
        try:
            front.command("front")
            time.sleep(1.3)  # the server looks at the foreground once a second
            front.send(0, path)  # background muting on
            self.assertTrue(self.capture.wait(lambda s: len(s) == 1))
            self.b.command("front")
            time.sleep(2.0)
            front.command("front")
            (stream,) = self.capture.wait_done(1, 10)
        finally:
            front.close()
        got = Capture.data(stream)
        samples = struct.unpack("<%dh" % (len(got) // 2), got)
        # The tone never touches zero, so every zero sample is silence: the muted stretch, or
        # Wine's own where the device ran dry (anywhere, and more of it on a loaded machine).
        zeros = [i for i, v in enumerate(samples) if v == 0]
        audible = b"".join(got[i * 2:i * 2 + 2] for i, v in enumerate(samples) if v != 0)
        self.assertTrue(re.search(rb"(?:\x00\x00){8000,}", got), "a muted stretch of half a second or more")
        # What was heard is the sound with one stretch left out: a prefix, then the rest from
        # where the sound had got to while muted.
        head = 0
        while head < len(audible) and head < len(pcm) and audible[head] == pcm[head]:
            head += 1
        head -= head % 2
        self.assertGreater(head, 0, "the sound starts audible")
        self.assertTrue(pcm.endswith(audible[head:]), "audible again where the sound had got to")
        # Muting keeps time: the sound's own bytes that the silence stood for are at least half a
        # second, and the silence is never shorter than them (nothing of the sound is lost).
        hidden = len(pcm) - len(audible)
        self.assertGreater(hidden, 16000 * 2 * 0.5)
        self.assertGreaterEqual(len(zeros) * 2, hidden, "silence as long as what it stood for")
        if len(zeros) * 2 == hidden:  # Wine added none of its own: the muted stretch is whole buffers
            runs = [m.span() for m in re.finditer(rb"(?:\x00\x00)+", got)]
            self.assertEqual(1, len(runs), "one muted stretch")
            self.assertEqual((0, 0), (runs[0][0] % 4096, runs[0][1] % 4096), "muted whole buffers")


class Lifetime(unittest.TestCase):
    def setUp(self):
        self.tmp = TempDir()
        self.server = Server(self.tmp.path)

    def tearDown(self):
        self.server.stop()
        subprocess.run(["rm", "-rf", self.tmp.path])

    def test_one_instance_clients_without_windows_keep_it_and_the_last_client_ends_it(self):
        path = self.tmp.file("t.wav")
        sox(path, 8000, 1, 8, 0.2)
        nobody = Client()
        nobody.send(CMD_NO_MUTE, path, window=0)
        nobody.send(CMD_NO_MUTE, path, window=0x7FFF0000)  # not a window
        nobody.close()
        time.sleep(2.5)  # longer than the client check's period
        self.assertTrue(self.server.alive(), "a client that never sent a window keeps it alive")

        second = subprocess.run([wintest.WINE_RUN, os.path.join(wintest.bin_dir(), "Tunelet.exe")],
                                cwd=self.tmp.path, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        self.assertEqual(0, second.returncode)
        self.assertTrue(self.server.alive())

        client = Client()
        client.send(CMD_LOOP | CMD_NO_MUTE, path)
        self.assertTrue(self.server.capture.wait(lambda s: s and not s[-1]["done"]))
        client.close()
        closed = time.monotonic()
        self.server.proc.wait(10)
        # The client check runs every 2 s; ending then waits for each sound's thread and device,
        # which Wine stretches on a busy machine.
        self.assertLess(time.monotonic() - closed, 5.0, "ended within about two seconds")
        self.assertTrue(all(s["done"] for s in self.server.capture.wait_done(1, 5)))


if __name__ == "__main__":
    unittest.main(verbosity=2)
