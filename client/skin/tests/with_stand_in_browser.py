"""Runs a Windows test program with a stand-in for the system's web browser that records the
addresses it is asked to open in a file named by SKIN_TEST_OPENED (a Windows path)."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests"))
import wintest  # noqa: E402


def main():
    work = tempfile.mkdtemp(prefix="skin-test-")
    env = dict(os.environ)
    env["SKIN_TEST_OPENED"] = wintest.winpath(wintest.stand_in_browser(work, env))
    rc = subprocess.call([wintest.WINE_RUN] + sys.argv[1:], env=env, stdin=subprocess.DEVNULL)
    shutil.rmtree(work, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main())
