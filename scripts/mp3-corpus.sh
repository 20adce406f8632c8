#!/usr/bin/env bash
# Generates the MP3 test corpus with sox and lame into OUTDIR (default build/mp3-corpus):
# MPEG-1 CBR 32..320 kbit/s, joint (mid/side) and plain stereo, mono, VBR with a Xing header,
# MPEG-2 at 22.05/24/16 kHz, MPEG-2.5 at 11.025/12/8 kHz, ID3v2+ID3v1 tags, garbage between
# frames, free format (bitrate index 0), a frame with the reserved emphasis value. Short clips: the comparison stays quick. Nothing here is committed.
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/build/mp3-corpus}
seconds=${MP3_CORPUS_SECONDS:-1.5}
mkdir -p "$out"
src="$out/source.wav"
# Two tones that move apart, a little noise and a short click: tonal and transient content.
sox -n -r 44100 -c 2 -b 16 "$src" synth "$seconds" sine 300-3000 sine 1200-9000 whitenoise \
    remix 1,3 2,3 gain -8 >/dev/null 2>&1 || {
  sox -n -r 44100 -c 2 -b 16 "$src" synth "$seconds" sine 440 gain -8
}
enc() {  # name, lame options...
  local name=$1
  shift
  lame --quiet --nohist "$@" "$src" "$out/$name.mp3"
}
for kbps in 32 64 96 128 192 256 320; do enc "cbr$kbps" -b "$kbps" --resample 44.1; done
enc joint -b 128 -m j --resample 44.1
enc stereo -b 128 -m s --resample 44.1
enc forced-ms -b 96 -m f --resample 44.1
enc mono -b 64 -m m --resample 44.1
enc vbr -V 2 --vbr-new --resample 44.1
enc mpeg1-48k -b 128 --resample 48
enc mpeg1-32k -b 96 --resample 32
enc mpeg2-22k -b 64 --resample 22.05
enc mpeg2-24k -b 48 --resample 24
enc mpeg2-16k -b 32 -m m --resample 16
enc mpeg25-11k -b 32 --resample 11.025
enc mpeg25-12k -b 24 --resample 12
enc mpeg25-8k -b 16 -m m --resample 8
enc freeformat -b 200 --freeformat --resample 44.1
enc freeformat-22k -b 40 --freeformat --resample 22.05
enc tags -b 128 --resample 44.1 --add-id3v2 --tt "Tunelet test" --ta "corpus" --tl "mp3" --ty 2026
# Garbage between frames: 97 bytes after every 7th frame of a CBR file.
python3 - "$out/cbr128.mp3" "$out/garbage.mp3" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
br = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
out, i, n = bytearray(), 0, 0
while i + 4 <= len(data) and data[i] == 0xFF:
    h = data[i:i + 4]
    size = 144000 * br[h[2] >> 4] // 44100 + ((h[2] >> 1) & 1)
    out += data[i:i + size]
    i += size
    n += 1
    if n % 7 == 0:
        out += bytes((37 * k + 11) % 251 for k in range(97))  # never 0xFF: no false sync
out += data[i:]
open(sys.argv[2], 'wb').write(out)
PY
# Emphasis 2 (reserved) on one frame in the middle: nothing else changes, so it plays as cbr128.
python3 - "$out/cbr128.mp3" "$out/emphasis2.mp3" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
br = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
i, n = 0, 0
while i + 4 <= len(data) and data[i] == 0xFF:
    if n == 20:
        data[i + 3] = (data[i + 3] & 0xFC) | 2
    i += 144000 * br[data[i + 2] >> 4] // 44100 + ((data[i + 2] >> 1) & 1)
    n += 1
open(sys.argv[2], 'wb').write(data)
PY
ls "$out"/*.mp3 | wc -l
