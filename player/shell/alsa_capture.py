#!/usr/bin/env python3
"""Stands in for a sound card in tests: ALSA's file plugin pipes each opened stream into this
script (one process per stream), which consumes it at the stream's real-time rate, so that
wave-out runs at the pace of a real device, and keeps what arrived in a file.

    alsa_capture.py RATE CHANNELS BITS OUT_PREFIX
writes OUT_PREFIX.<start ns>.<rate>_<channels>_<bits>.raw.part while the stream is open and
renames it to .raw when the stream closes.

config(folder) returns an asound.conf text that routes the default device here.
"""
import fcntl
import os
import sys
import time

F_SETPIPE_SZ = 1031
SLACK_SECONDS = 0.02


def config(folder):
    me = os.path.abspath(__file__)
    out = os.path.join(os.path.abspath(folder), "s")
    return ('pcm.!default { type file slave.pcm "null" format "raw" '
            'file "|exec python3 %s %%r %%c %%b %s" }\n'
            'ctl.!default { type hw card 0 }\n' % (me, out))


def main():
    rate, channels, bits, prefix = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    per_second = rate * channels * bits // 8
    path = "%s.%d.%d_%d_%d.raw" % (prefix, time.time_ns(), rate, channels, bits)
    try:
        fcntl.fcntl(0, F_SETPIPE_SZ, 4096)  # a small pipe: the writer feels the pace at once
    except OSError:
        pass
    start = time.monotonic()
    done = 0
    with open(path + ".part", "wb", buffering=0) as out:
        while True:
            data = os.read(0, 4096)
            if not data:
                break
            out.write(data)
            done += len(data)
            ahead = done / per_second - (time.monotonic() - start)
            if ahead > SLACK_SECONDS:
                time.sleep(ahead - SLACK_SECONDS)
    os.rename(path + ".part", path)


if __name__ == "__main__":
    main()
