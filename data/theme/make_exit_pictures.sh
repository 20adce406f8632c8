#!/usr/bin/env bash
# Draws the exit confirmation's pictures into OUT/theme/: the background "Tessaro.png"
# (514 x 150: lacquered band to drag it by, felt panel in a gold rim, rounded on magenta)
# and the two picture buttons "btnAbort.bmp" (leave) and "btnCancel.bmp" (stay), each four
# frames of 96 x 28 side by side (normal, hover, pressed, disabled).
#   make_exit_pictures.sh OUT
set -euo pipefail
out=$1/theme
mkdir -p "$out"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 514x150 radial-gradient:'#2f8a57'-'#0f4a2a' \
  \( -size 514x150 xc: +noise Random -colorspace Gray -blur 0x0.6 -evaluate multiply 0.08 \) \
  -compose plus -composite "$tmp/felt.png"
convert -size 514x22 gradient:'#6b3f1f'-'#3a1f0c' -fill '#d9b25a' -draw 'rectangle 0,20 513,20' \
  -fill '#f2d27a' -font "$font" -pointsize 13 -annotate +16+15 '退出游戏' "$tmp/band.png"
convert "$tmp/felt.png" "$tmp/band.png" -geometry +0+0 -composite \
  -fill none -stroke '#d9b25a' -strokewidth 2 -draw 'roundrectangle 1,1 512,148 12,12' \
  -fill '#0b3520' -stroke none -draw 'roundrectangle 16,30 497,82 6,6' "$tmp/back.png"
convert -size 514x150 xc:black +antialias -fill white -draw 'roundrectangle 0,0 513,149 12,12' "$tmp/mask.png"
convert -size 514x150 xc:'#FF00FF' "$tmp/back.png" "$tmp/mask.png" -composite -alpha off "$out/Tessaro.png"

states=("#7a4a22 #d9b25a #f7e7b5 0" "#a8682e #ffd97a #ffffff 0" "#3a1f0c #b08a3a #e0c98a 1" "#5a5a5a #8a8a8a #b0b0b0 0")
button() {  # file, label, face tint
  local file=$1 label=$2 frames=() i=0
  for s in "${states[@]}"; do
    read -r face rim ink off <<<"$s"
    convert -size 96x28 xc:'#FF00FF' +antialias -fill "$face" -stroke "$rim" -draw 'roundrectangle 0,0 95,27 8,8' \
      -antialias -stroke none -fill "$ink" -font "$font" -pointsize 14 -gravity center -annotate +$off+$off "$label" \
      "$tmp/b-$i.png"
    frames+=("$tmp/b-$i.png")
    i=$((i + 1))
  done
  convert "${frames[@]}" +append -alpha off -type TrueColor BMP3:"$file"
}
button "$out/btnAbort.bmp" '退出游戏'
button "$out/btnCancel.bmp" '继续游戏'
