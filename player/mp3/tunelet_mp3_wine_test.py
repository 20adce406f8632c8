"""MP3 files played through Tunelet.exe under Wine reach the wave-out device exactly as the
decode tool (mp3dec.exe) decodes them: same format, same samples (aside from the runs of silence Wine feeds a device
that looks empty to it, around and, on a loaded machine, inside a stream)."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import wintest  # noqa: E402
from tunelet_wine_test import CMD_NO_MUTE, CMD_STOP_ALL, Capture, Client, Server, without_gaps  # noqa: E402


class Mp3ThroughTunelet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tunelet-mp3-")
        cls.server = Server(cls.tmp)
        cls.client = Client()

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.server.stop()
        subprocess.run(["rm", "-rf", cls.tmp])

    def encode(self, name, rate, channels, *lame):
        wav = os.path.join(self.tmp, name + ".wav")
        mp3 = os.path.join(self.tmp, name + ".mp3")
        subprocess.run(["sox", "-q", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav,
                        "synth", "0.6", "sine", "300-2000", "gain", "-6"], check=True)
        subprocess.run(["lame", "--quiet"] + list(lame) + [wav, mp3], check=True)
        return mp3

    def decoded(self, mp3):
        raw = mp3 + ".raw"
        out = subprocess.run([wintest.WINE_RUN, os.path.join(wintest.bin_dir(), "mp3dec.exe"),
                              wintest.winpath(mp3), wintest.winpath(raw)],
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(0, out.returncode, out.stdout + out.stderr)
        with open(raw, "rb") as f:
            return f.read()

    def test_device_gets_the_decode_tools_output(self):
        cases = [("stereo44", 44100, 2, ["-b", "128"]), ("mono22", 22050, 1, ["-b", "32", "-m", "m"])]
        capture = self.server.capture
        for name, rate, channels, lame in cases:
            with self.subTest(name):
                self.client.send(CMD_STOP_ALL)
                capture.wait(lambda s: all(x["done"] for x in s), 5)
                capture.clear()
                mp3 = self.encode(name, rate, channels, *lame)
                expected = self.decoded(mp3)
                self.client.send(CMD_NO_MUTE, mp3)
                streams = capture.wait_done(1, timeout=15)
                self.assertEqual(1, len(streams))
                (s,) = streams
                self.assertEqual((rate, channels, 16), (s["rate"], s["channels"], s["bits"]))
                self.assertEqual(without_gaps(expected, 16, channels),
                                 without_gaps(Capture.data(s), 16, channels))

    def test_stereo_then_mono_plays_to_the_device_time_after_time(self):
        # The player's decoder lives on the heap and decodes on a job thread: every sound of the
        # sequence must reach the device whole, not only the first.
        capture = self.server.capture
        files = [(self.encode("seq_stereo", 44100, 2, "-b", "128"), 44100, 2),
                 (self.encode("seq_mono", 22050, 1, "-b", "32", "-m", "m"), 22050, 1)]
        expected = {mp3: without_gaps(self.decoded(mp3), 16, channels) for mp3, _, channels in files}
        for round_ in range(8):
            for mp3, rate, channels in files:
                with self.subTest(round=round_, file=os.path.basename(mp3)):
                    self.client.send(CMD_STOP_ALL)
                    capture.wait(lambda s: all(x["done"] for x in s), 5)
                    capture.clear()
                    self.client.send(CMD_NO_MUTE, mp3)
                    streams = capture.wait_done(1, timeout=15)
                    self.assertEqual(1, len(streams))
                    (s,) = streams
                    self.assertEqual((rate, channels, 16), (s["rate"], s["channels"], s["bits"]))
                    self.assertEqual(expected[mp3], without_gaps(Capture.data(s), 16, channels))


if __name__ == "__main__":
    unittest.main()
