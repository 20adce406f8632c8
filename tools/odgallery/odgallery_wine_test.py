"""The control gallery on screen: pictures of every kind from the skin's resource module
(PNG, JPEG, GIF, BMP and an ordinary bitmap) read back from a screenshot, and a skin change
that another program asks for with "ChangeThemeMsg" showing at once."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
import wintest  # noqa: E402

SHARE = os.environ.get("TESS_SHARE_DIR", os.path.join(os.path.dirname(wintest.bin_dir()), "share"))


def pixel(shot, x, y):
    out = subprocess.run(["convert", "%s[1x1+%d+%d]" % (shot, x, y), "-depth", "8", "-format",
                          "%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]", "info:"],
                         check=True, capture_output=True, text=True).stdout
    return tuple(int(v) for v in out.split(","))


def count(shot, x, y, w, h, rgb, fuzz=6):
    """How many pixels of the area are within fuzz percent of the colour."""
    out = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-fuzz", "%d%%" % fuzz,
                          "-fill", "black", "+opaque", "rgb(%d,%d,%d)" % rgb, "-fill", "white", "-opaque",
                          "rgb(%d,%d,%d)" % rgb, "-format", "%[fx:round(mean*w*h)]", "info:"],
                         check=True, capture_output=True, text=True).stdout
    return int(out)


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class GalleryTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tess-odg-")
        shutil.copytree(os.path.join(SHARE, "odctrls"), os.path.join(self.dir, "odctrls"))
        self.ini = os.path.join(self.dir, "odctrls", "rxTessaroMobile_skn.ini")
        self.gallery = wintest.start([os.path.join(wintest.bin_dir(), "odgallery.exe"), wintest.winpath(self.ini)],
                                     cwd=wintest.bin_dir())

    def tearDown(self):
        wintest.probe("close", "--class", "ODGallery")
        try:
            self.gallery.finish(timeout=20)
        except subprocess.TimeoutExpired:
            self.gallery.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def shot(self, name):
        path = os.path.join(self.dir, name)
        subprocess.run(["import", "-window", "root", path], check=True)
        return path

    def test_pictures_of_every_kind_and_a_reload_from_outside(self):
        self.assertIsNotNone(self.gallery.wait_output(r"odgallery ready", timeout=30), self.gallery.output())
        lines = wintest.wait_window(visible=True, **{"class": "ODGallery"})
        self.assertIsNotNone(lines)
        x, y = (int(v) for v in lines[0].split()[3:5])
        time.sleep(1.0)
        shot = self.shot("gallery.png")
        at = lambda dx, dy: pixel(shot, x + dx, y + dy)  # noqa: E731
        # BMP: the title band's gold rule.
        self.assertTrue(near(at(300, 29), (0xD8, 0xB3, 0x4A), 12), at(300, 29))
        # PNG: the normal push button's jade face, halfway down its gradient.
        self.assertTrue(near(at(54, 55), (55, 141, 95), 30), at(54, 55))
        # GIF: the red dot of the chosen radio button.
        self.assertTrue(near(at(567, 46), (0xC0, 0x39, 0x2B), 20), at(567, 46))
        # JPEG: the dialog's dark jade cloth where no control lies.
        r, g, b = at(620, 330)
        self.assertTrue(g > r + 15 and g > b and g < 110, (r, g, b))
        # Ordinary bitmap resource: the list header's green band.
        r, g, b = at(300, 156)
        self.assertTrue(g > r + 40 and g > b + 20, (r, g, b))
        # A stretched picture keeps every row: the tab page's green, top to bottom.
        column = subprocess.run(["convert", "%s[1x90+%d+%d]" % (shot, x + 90, y + 320), "-depth", "8", "txt:-"],
                                check=True, capture_output=True, text=True).stdout.splitlines()[1:]
        greens = [int(line.split("(")[1].split(",")[1]) for line in column]
        self.assertEqual(90, len(greens))
        self.assertTrue(all(g > 80 for g in greens), greens)
        # The first edit's selected word in the skin's selection colour, its text on the paper
        # picture (lighter at the top), not on a plain colour.
        self.assertGreater(count(shot, x + 18, y + 84, 60, 18, (60, 154, 102)), 80)
        top, low = at(166, 85), at(166, 99)
        self.assertGreater(top[2], low[2] + 10, (top, low))
        # The transparent button: a gold outline with the dialog's cloth showing inside it.
        r, g, b = at(496 + 12, 300 + 13)
        self.assertTrue(g > r + 15 and g < 110, (r, g, b))
        r, g, b = at(496 + 48, 300 + 1)
        self.assertTrue(r > 150 and g > 120 and b < 120, (r, g, b))
        # The list control's sunken frame: the top and left sides are the skin's pictures, a
        # gold rim outside a dark shadow.
        self.assertTrue(near(at(276, 150), (0xD8, 0xB3, 0x4A), 12), at(276, 150))
        self.assertTrue(near(at(276, 151), (0x0E, 0x2A, 0x1A), 12), at(276, 151))
        self.assertTrue(near(at(177, 210), (0x0E, 0x2A, 0x1A), 12), at(177, 210))
        # The menu's edges: the skin's rim with its light line inside.
        self.assertTrue(near(at(336, 340), (0xB8, 0x89, 0x2F), 10), at(336, 340))
        self.assertTrue(near(at(406, 291), (0xF6, 0xD7, 0x7A), 10), at(406, 291))
        # The list box's first item before the change: cream.
        self.assertTrue(near(at(140, 162), (246, 239, 219), 10), at(140, 162))

        with open(self.ini, "rb") as f:
            text = f.read()
        self.assertIn(b"ColorNormalBk=#246#239#219", text)
        with open(self.ini, "wb") as f:
            f.write(text.replace(b"ColorNormalBk=#246#239#219", b"ColorNormalBk=#255#0#0"))
        code, answer = wintest.probe("send", "--class", "ODThemeWnd", "--message", "ChangeThemeMsg")
        self.assertEqual(0, code)
        self.assertEqual(["1"], answer)
        time.sleep(0.8)
        after = self.shot("after.png")
        self.assertTrue(near(pixel(after, x + 140, y + 162), (255, 0, 0), 10), pixel(after, x + 140, y + 162))


if __name__ == "__main__":
    unittest.main()
