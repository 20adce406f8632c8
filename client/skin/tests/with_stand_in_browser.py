"""Runs a Windows test program with a stand-in for the system's web browser: Wine hands
"open" of a web address to winebrowser, which runs xdg-open from PATH; ours records the
address in a file named by SKIN_TEST_OPENED (a Windows path) instead of opening anything."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")


def main():
    work = tempfile.mkdtemp(prefix="skin-test-")
    bindir = os.path.join(work, "bin")
    os.mkdir(bindir)
    opened = os.path.join(work, "opened.txt")
    with open(os.path.join(bindir, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % opened)
    os.chmod(os.path.join(bindir, "xdg-open"), 0o755)
    env = dict(os.environ)
    env["PATH"] = bindir + os.pathsep + env.get("PATH", "")
    env["SKIN_TEST_OPENED"] = "Z:" + opened.replace("/", "\\")
    rc = subprocess.call([os.path.join(ROOT, "scripts", "wine-run")] + sys.argv[1:], env=env,
                         stdin=subprocess.DEVNULL)
    subprocess.call(["rm", "-rf", work])
    return rc


if __name__ == "__main__":
    sys.exit(main())
