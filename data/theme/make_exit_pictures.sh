#!/usr/bin/env bash
# Draws the exit confirmation's pictures into OUT/theme/: the background "Tessaro.png"
# (514 x 150: lacquered band to drag it by, felt panel in a gold rim, rounded on magenta)
# and the two picture buttons "btnAbort.bmp" (leave) and "btnCancel.bmp" (stay), each four
# frames of 96 x 28 side by side (normal, hover, pressed, disabled).
#   make_exit_pictures.sh OUT
set -euo pipefail
out=$1/theme
mkdir -p "$out"
. "$(dirname "$0")/../../scripts/picture_kit.sh"

felt 514 150 0.08 "$tmp/felt.png"
convert -size 514x22 gradient:'#6b3f1f'-'#3a1f0c' -fill '#d9b25a' -draw 'rectangle 0,20 513,20' \
  -fill '#f2d27a' -font "$font" -pointsize 13 -annotate +16+15 '退出游戏' "$tmp/band.png"
convert "$tmp/felt.png" "$tmp/band.png" -geometry +0+0 -composite \
  -fill none -stroke '#d9b25a' -strokewidth 2 -draw 'roundrectangle 1,1 512,148 12,12' \
  -fill '#0b3520' -stroke none -draw 'roundrectangle 16,30 497,82 6,6' "$tmp/back.png"
round_on_key "$tmp/back.png" 12 "$out/Tessaro.png"

label_frame() {  # file face rim ink offset; the label in $label
  convert -size 96x28 xc:"$key" +antialias -fill "$2" -stroke "$3" -draw 'roundrectangle 0,0 95,27 8,8' \
    -antialias -stroke none -fill "$4" -font "$font" -pointsize 14 -gravity center -annotate +$5+$5 "$label" "$1"
}
label='退出游戏' state_strip "$out/btnAbort.bmp" label_frame
label='继续游戏' state_strip "$out/btnCancel.bmp" label_frame
