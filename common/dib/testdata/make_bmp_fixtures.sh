#!/usr/bin/env bash
# Bitmap files of every form the reader takes, written by ImageMagick, with ImageMagick's own
# decoding of each as the expected pixels (.rgb, 8 bits per channel, top row first).
set -euo pipefail
cd "$(dirname "$0")"
python3 -c "
import sys
w,h=7,5
d=bytearray()
for j in range(h):
  for i in range(w):
    d+=bytes([min(255,i*36+5),j*50+3,255-(i+j)*20])
d[-3:]=b'\xff\x00\xff'
sys.stdout.buffer.write(b'P6 7 5 255\n'+bytes(d))" > /tmp/bmp_src.$$.ppm
src=/tmp/bmp_src.$$.ppm
convert $src -type TrueColor BMP3:rgb24.bmp
convert $src -type Palette -compress none BMP3:pal8.bmp
convert $src -type Palette BMP3:pal8rle.bmp
convert $src -colors 12 -type Palette -compress none BMP3:pal4.bmp
convert $src -monochrome BMP3:mono1.bmp
convert $src -type TrueColor -define bmp:subtype=RGB565 BMP:bits565.bmp
convert $src -type TrueColor -define bmp:subtype=RGB555 BMP:bits555.bmp
convert $src -alpha on -type TrueColorAlpha BMP:argb32.bmp
convert $src -type TrueColor BMP2:core24.bmp
for f in *.bmp; do convert "$f" -depth 8 rgb:"${f%.bmp}.rgb"; done
rm -f $src
