#!/usr/bin/env bash
# Draws the resource library's pictures (loading window background and bar, program icon).
set -euo pipefail
out=$1
mkdir -p "$out"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
# Background 364 x 96: a rounded panel on magenta, the colour left out of the window's shape.
convert -size 364x96 xc:'#FF00FF' -fill '#1E5B3A' -stroke '#D8B34A' -strokewidth 2 \
  -draw 'roundrectangle 1,1 362,94 16,16' -fill '#F4E7C1' -stroke none -font "$font" -pointsize 22 \
  -annotate +24+44 '麻将桌 正在进入牌桌...' -fill '#0F2E1D' -draw 'rectangle 10,74 354,80' \
  -type TrueColor BMP3:"$out/loading_bg.bmp"
# The moving bar, 22 x 3.
convert -size 22x3 xc:'#F2C94C' -type TrueColor BMP3:"$out/loading_bar.bmp"
convert -size 32x32 xc:'#1E5B3A' -fill '#F4E7C1' -draw 'rectangle 8,6 24,26' -fill '#C0392B' \
  -draw 'circle 16,16 16,11' "$out/tessaro.ico"
