#!/usr/bin/env python3
"""Compares the decode tool with mpg123 (black-box reference) on the generated corpus.

usage: corpus_compare.py MP3DEC CORPUS_SCRIPT WORKDIR
Both outputs are aligned on whole granules (the reference drops the encoder's info frame and
frames it cannot decode); prints RMS and maximum difference in LSB per file and fails when a
file is beyond its bound.
"""
import array, math, os, subprocess, sys

mp3dec, corpus_script, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
subprocess.run([corpus_script, work], check=True, stdout=subprocess.DEVNULL)

def pcm(path):
    a = array.array('h')
    a.frombytes(open(path, 'rb').read())
    return a

def compare(ours, ref, channels):
    best = None
    for k in range(-4, 5):
        off = k * 576 * channels
        lo = max(0, -off)
        n = min(len(ours) - max(0, off), len(ref) - lo)
        if n <= 0:
            continue
        se, mx = 0, 0
        for i in range(0, n):
            d = ours[i + max(0, off)] - ref[i + lo]
            se += d * d
            if abs(d) > mx:
                mx = abs(d)
        rms = math.sqrt(se / n)
        if best is None or rms < best[0]:
            best = (rms, mx, k, n)
    return best

# Bounds: truncation toward zero against a rounding decoder gives about 0.5-0.7 LSB RMS, 1 max;
# float against mpg123's own arithmetic may add one more LSB at peaks.
RMS_BOUND, MAX_BOUND = 1.0, 3
failed = []
print("%-14s %8s %3s %6s %6s %4s %s" % ("file", "samples", "ch", "rate", "rms", "max", "offset(granules)"))
for name in sorted(f for f in os.listdir(work) if f.endswith('.mp3')):
    src = os.path.join(work, name)
    ours_raw = os.path.join(work, name + '.ours.raw')
    ref_raw = os.path.join(work, name + '.ref.raw')
    line = subprocess.run([mp3dec, src, ours_raw], capture_output=True, text=True, check=True).stdout
    fields = dict(kv.split('=') for kv in line.split())
    channels, rate = int(fields['channels']), int(fields['rate'])
    # Garbage between frames carries no audio, and mpg123 itself loses frames when it resyncs
    # there; mpg123 skips a frame with the reserved emphasis value, which must play: both files
    # are held against the clean file they were made from.
    ref_src = os.path.join(work, 'cbr128.mp3') if name in ('garbage.mp3', 'emphasis2.mp3') else src
    with open(ref_raw, 'wb') as f:
        subprocess.run(['mpg123', '-q', '--no-gapless', '-e', 's16', '-s', ref_src], stdout=f, check=True)
    ours, ref = pcm(ours_raw), pcm(ref_raw)
    rms, mx, k, n = compare(ours, ref, channels)
    print("%-14s %8d %3d %6d %6.3f %4d %d" % (name, n, channels, rate, rms, mx, k))
    # Frames lost on the way would shorten the output: both must hold the same frames, give or
    # take the encoder's info frame and the offset searched above.
    lost = abs(len(ours) - len(ref)) > 4 * 576 * channels
    if rms > RMS_BOUND or mx > MAX_BOUND or n < rate // 2 or lost:
        failed.append(name)
if failed:
    print("beyond bounds:", ' '.join(failed))
    sys.exit(1)
