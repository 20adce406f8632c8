#!/usr/bin/env bash
# Draws the notice window's ten frame pictures (resources 29664-29673) from one small model
# window: a cream title bar over a jade frame with a gold rim, rounded on magenta (left out of
# the window's shape), cut into its pieces; and the title bar's close button, normal and lit.
#   make_notice_pictures.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
. "$(dirname "$0")/../scripts/picture_kit.sh"

# The model: 48 x 64, title bar 30 high, borders 8 wide. Pieces are cut at the pixels below.
convert -size 48x64 xc:'#1E5B3A' \
  \( -size 48x30 gradient:'#FFF9E8'-'#E8CB84' \) -geometry +0+0 -composite \
  -fill '#B8892F' -draw 'rectangle 0,28 47,28' -fill '#8A6A22' -draw 'rectangle 0,29 47,29' \
  -fill '#2E7D52' -draw 'rectangle 2,30 5,61 rectangle 42,30 45,61 rectangle 2,58 45,61' \
  -fill '#143D27' -draw 'rectangle 7,30 7,56 rectangle 40,30 40,56 rectangle 7,56 40,56' \
  -fill '#FFFFFF' -draw 'rectangle 8,30 39,55' \
  +antialias -fill none -stroke '#D8B34A' -strokewidth 2 -draw 'roundrectangle 1,1 46,62 8,8' \
  "$tmp/model.png"
# Everything outside the rounded outline becomes the key colour.
convert -size 48x64 xc:black +antialias -fill white -stroke white -strokewidth 2 \
  -draw 'roundrectangle 1,1 46,62 8,8' "$tmp/mask.png"
convert "$tmp/model.png" "$tmp/mask.png" -alpha off -compose CopyOpacity -composite \
  -background "$key" -compose Over -flatten "$tmp/window.png"

piece() {  # resource geometry
  convert "$tmp/window.png" -crop "$2" +repage -type TrueColor BMP3:"$out/notice_$1.bmp"
}
piece 29664 8x30+0+0    # title bar: left
piece 29665 16x30+16+0  # middle (stretched)
piece 29666 8x30+40+0   # right
piece 29667 8x16+0+32   # left border (stretched)
piece 29668 8x16+40+32  # right border
piece 29669 16x8+16+56  # bottom border
piece 29670 8x8+0+56    # bottom-left corner
piece 29671 8x8+40+56   # bottom-right corner

# The close button, 20 x 20: normal and lit under the mouse.
button() {  # resource fill rim
  convert -size 20x20 xc:"$key" +antialias -fill "$2" -stroke "$3" -strokewidth 1 \
    -draw 'roundrectangle 1,1 18,18 4,4' -stroke '#FFFFFF' -strokewidth 2 -draw 'line 6,6 13,13 line 13,6 6,13' \
    -type TrueColor BMP3:"$out/notice_$1.bmp"
}
button 29672 '#2E8B57' '#B8892F'
button 29673 '#C0392B' '#F6D77A'
