#!/usr/bin/env bash
# Draws the default dialog skin (the pictures a skinned dialog finds by their bare names
# beside the program) and the link cursor of the resource library.
#   make_skin_pictures.sh SKIN_DIR CURSOR_DIR
set -euo pipefail
out=$1
cur=$2
mkdir -p "$out" "$cur"
. "$(dirname "$0")/../scripts/picture_kit.sh"

# Background, 96 x 96 (cells of 32 x 32): a rounded jade panel with a gold rim, a 20-pixel
# caption band and a gold rule under it. The inactive one is the same, faded.
background() {  # name body caption-top caption-bottom rim
  convert -size 96x96 xc:"$key" +antialias \
    -fill "$2" -stroke "$5" -strokewidth 2 -draw 'roundrectangle 1,1 94,94 9,9' \
    \( -size 90x17 gradient:"$3"-"$4" \) -geometry +3+3 -composite \
    -stroke none -fill "$5" -draw 'rectangle 3,20 92,21' \
    -fill '#00000030' -draw 'rectangle 6,25 89,89' \
    -fill none -stroke '#FFFFFF22' -strokewidth 1 -draw 'rectangle 6,25 89,89' \
    -quality 100 -sampling-factor 1x1 "$out/$1"
}
background dialogBK.jpg '#173F2A' '#3C9A66' '#1E5B3A' '#D8B34A'
background dialogBKNA.jpg '#2B3A32' '#5E7A6A' '#3A4F44' '#9C8C63'

# Push buttons, four frames of 76 x 26: normal, hover, pressed, disabled.
frame() {  # out top bottom rim
  convert -size 76x26 xc:"$key" +antialias \
    \( -size 72x22 gradient:"$2"-"$3" \( -size 72x22 xc:black +antialias -fill white -draw 'roundrectangle 0,0 71,21 6,6' \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -geometry +2+2 -composite \
    -fill none -stroke "$4" -strokewidth 1.5 -draw 'roundrectangle 2,2 73,23 6,6' "$1"
}
frame "$tmp/0.png" '#4FB07C' '#1E6B42' '#D8B34A'
frame "$tmp/1.png" '#6FD09C' '#2E8B57' '#F6D77A'
frame "$tmp/2.png" '#1E6B42' '#3C9A66' '#B8892F'
frame "$tmp/3.png" '#7A8A80' '#55625A' '#8C8C8C'
convert "$tmp"/0.png "$tmp"/1.png "$tmp"/2.png "$tmp"/3.png +append -type TrueColor BMP3:"$out/dlgbutton.bmp"

# Title buttons, four frames of 18 x 18 each: close, maximise, restore.
glyph() {  # out fill rim drawing
  convert -size 18x18 xc:"$key" +antialias -fill "$2" -stroke "$3" -strokewidth 1 -draw 'roundrectangle 1,1 16,16 4,4' \
    -stroke '#FFFFFF' -strokewidth 2 -fill none -draw "$4" "$1"
}
strip() {  # name drawing
  glyph "$tmp/a.png" '#2E8B57' '#D8B34A' "$2"
  glyph "$tmp/b.png" '#C0392B' '#F6D77A' "$2"
  glyph "$tmp/c.png" '#8E2A20' '#B8892F' "$2"
  glyph "$tmp/d.png" '#66736B' '#8C8C8C' "$2"
  convert "$tmp"/a.png "$tmp"/b.png "$tmp"/c.png "$tmp"/d.png +append -type TrueColor BMP3:"$out/$1"
}
strip titleclose.bmp 'line 5,5 12,12 line 12,5 5,12'
strip titlemax.bmp 'rectangle 5,5 12,12'
strip titlerestore.bmp 'rectangle 4,7 10,13 line 7,4 13,4 line 13,4 13,10'

# Message-box icons, 64 x 64: a gold-rimmed disc with its sign.
icon() {  # name fill sign
  convert -size 64x64 xc:none -fill "$2" -stroke '#D8B34A' -strokewidth 4 -draw 'circle 32,32 32,3' \
    -stroke none -fill '#FFFFFF' -font "$font" -pointsize 40 -gravity center -annotate +0+1 "$3" \
    \( +clone -resize 32x32 \) "$out/$1"
}
icon iconhand.ico '#C0392B' '×'
icon iconquestion.ico '#2E86C1' '?'
icon iconexclamation.ico '#D68910' '!'
icon iconasterisk.ico '#1E8449' 'i'
icon iconwait.ico '#1E5B3A' '…'

# The link cursor: a hand, 32 x 32, hot spot at the finger tip (6, 0).
convert -size 32x32 xc:none -fill white -stroke black -strokewidth 1 \
  -draw 'path "M 6,0 L 9,2 L 9,11 L 12,10 L 15,11 L 18,12 L 21,14 L 21,22 L 18,27 L 9,27 L 3,18 L 3,15 L 6,16 Z"' \
  -type TrueColorAlpha "$tmp/hand.ico"
icon_to_cursor "$tmp/hand.ico" "$cur/hand.cur" 6 0
