#!/usr/bin/env bash
# Draws the default control skin of "ODCtrlRes.dll": jade panels with gold rims. The pictures
# are stored in all four forms the client decodes (PNG, JPEG, GIF, BMP), so that every decoder
# path is taken; magenta (#FF00FF) is left out when they are drawn.
#   make_odctrl_pictures.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
. "$(dirname "$0")/../../scripts/picture_kit.sh"

# Push button, four frames of 72 x 24 (normal, pointer over, pressed, disabled): PNG.
frame() {  # out top bottom rim
  convert -size 72x24 xc:"$key" +antialias \
    \( -size 70x22 gradient:"$2"-"$3" \( -size 70x22 xc:black -fill white -draw 'roundrectangle 0,0 69,21 6,6' \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -geometry +1+1 -composite \
    -fill none -stroke "$4" -strokewidth 1 -draw 'roundrectangle 1,1 70,22 6,6' "$1"
}
frame "$tmp/b0.png" '#4FB07C' '#1E6B42' '#D8B34A'
frame "$tmp/b1.png" '#7FE0AC' '#2E8B57' '#F6D77A'
frame "$tmp/b2.png" '#1E6B42' '#3C9A66' '#B8892F'
frame "$tmp/b3.png" '#8A9A90' '#65726A' '#9C9C9C'
convert "$tmp"/b0.png "$tmp"/b1.png "$tmp"/b2.png "$tmp"/b3.png +append -type TrueColor PNG24:"$out/button.png"

# The transparent push button for buttons that sit on pictures: a gold outline only, its
# inside magenta so that what lies under it shows; four frames of 72 x 24: PNG.
ghost() {  # out rim width
  convert -size 72x24 xc:"$key" +antialias -fill none -stroke "$2" -strokewidth "$3" \
    -draw 'roundrectangle 1,1 70,22 8,8' "$1"
}
ghost "$tmp/g0.png" '#D8B34A' 1
ghost "$tmp/g1.png" '#F6D77A' 2
ghost "$tmp/g2.png" '#B8892F' 2
ghost "$tmp/g3.png" '#8C8C8C' 1
convert "$tmp"/g0.png "$tmp"/g1.png "$tmp"/g2.png "$tmp"/g3.png +append -type TrueColor PNG24:"$out/trans_button.png"

# The menu's edges, 3 pixels: a gold rim, a light gold line, then the menu's jade; cut from
# one framed square into the four sides and four corners: BMP.
convert -size 16x16 xc:'#1E5B3A' -fill none -stroke '#B8892F' -draw 'rectangle 0,0 15,15' \
  -stroke '#F6D77A' -draw 'rectangle 1,1 14,14' "$tmp/menu_frame.png"
piece() {  # name geometry
  convert "$tmp/menu_frame.png" -crop "$2" +repage -type TrueColor BMP3:"$out/menu_$1.bmp"
}
piece left 3x10+0+3
piece right 3x10+13+3
piece top 10x3+3+0
piece bottom 10x3+3+13
piece lt 3x3+0+0
piece rt 3x3+13+0
piece lb 3x3+0+13
piece rb 3x3+13+13

# Check and radio marks, 14 x 14: GIF.
convert -size 14x14 xc:"$key" +antialias -fill '#F6EFDB' -stroke '#D8B34A' -draw 'roundrectangle 0,0 13,13 3,3' "$out/check_off.gif"
convert -size 14x14 xc:"$key" +antialias -fill '#F6EFDB' -stroke '#D8B34A' -draw 'roundrectangle 0,0 13,13 3,3' \
  -stroke '#C0392B' -strokewidth 2 -draw 'polyline 3,7 6,10 11,3' "$out/check_on.gif"
convert -size 14x14 xc:"$key" +antialias -fill '#F6EFDB' -stroke '#D8B34A' -draw 'circle 6.5,6.5 6.5,0.5' "$out/radio_off.gif"
convert -size 14x14 xc:"$key" +antialias -fill '#F6EFDB' -stroke '#D8B34A' -draw 'circle 6.5,6.5 6.5,0.5' \
  -stroke none -fill '#C0392B' -draw 'circle 6.5,6.5 6.5,3' "$out/radio_on.gif"

# Title band, 30 high: left end, middle, right end: BMP.
convert -size 48x30 gradient:'#4FB07C'-'#1E5B3A' -fill '#D8B34A' -draw 'rectangle 0,28 47,29' \
  -fill '#F6D77A' -draw 'circle 14,14 14,6' -fill '#1E5B3A' -draw 'circle 14,14 14,10' -type TrueColor BMP3:"$out/title_start.bmp"
convert -size 8x30 gradient:'#4FB07C'-'#1E5B3A' -fill '#D8B34A' -draw 'rectangle 0,28 7,29' -type TrueColor BMP3:"$out/title_center.bmp"
convert -size 48x30 gradient:'#4FB07C'-'#1E5B3A' -fill '#D8B34A' -draw 'rectangle 0,28 47,29' \
  -fill '#F6D77A' -draw 'rectangle 40,6 43,22' -type TrueColor BMP3:"$out/title_end.bmp"

# Title buttons, four frames of 20 x 20: PNG.
tbutton() {  # name drawing
  local i=0
  for fill in '#2E8B57' '#C0392B' '#8E2A20' '#66736B'; do
    convert -size 20x20 xc:"$key" +antialias -fill "$fill" -stroke '#D8B34A' -draw 'roundrectangle 1,1 18,18 4,4' \
      -stroke '#FFFFFF' -strokewidth 2 -fill none -draw "$2" "$tmp/t$i.png"
    i=$((i + 1))
  done
  convert "$tmp"/t0.png "$tmp"/t1.png "$tmp"/t2.png "$tmp"/t3.png +append -type TrueColor PNG24:"$out/$1"
}
tbutton title_min.png 'line 6,13 14,13'
tbutton title_max.png 'rectangle 6,6 13,13'
tbutton title_zoom.png 'rectangle 5,8 11,14 line 8,5 14,5 line 14,5 14,11'
tbutton title_close.png 'line 6,6 13,13 line 13,6 6,13'

# Dialog client background: a soft jade cloth with a faint lattice: JPEG.
convert -size 240x180 gradient:'#24543A'-'#12301F' \
  \( -size 240x180 pattern:hs_diagcross -negate -alpha set -channel A -evaluate set 6% +channel \) -composite \
  -quality 92 "$out/client.jpg"

# Progress: bar (PNG), blocks (two frames: off, on; GIF), growing picture (JPEG), background (BMP).
convert -size 16x16 gradient:'#F6D77A'-'#B8892F' -type TrueColor PNG24:"$out/bar.png"
convert -size 16x16 gradient:'#F6D77A'-'#B8892F' -rotate 90 -type TrueColor PNG24:"$out/bar_v.png"
convert \( -size 10x14 xc:'#1E5B3A' -fill '#3C9A66' -draw 'rectangle 1,1 8,12' \) \
        \( -size 10x14 xc:'#D8B34A' -fill '#F6D77A' -draw 'rectangle 1,1 8,12' \) +append "$out/blocks.gif"
convert -size 200x16 gradient:'#F6D77A'-'#C0392B' -rotate -90 -rotate 90 \
  \( -size 200x16 pattern:leftshingle -negate -alpha set -channel A -evaluate set 20% +channel \) -composite \
  -quality 92 "$out/grow.jpg"
convert "$out/grow.jpg" -rotate -90 -quality 92 "$out/grow_v.jpg"
convert -size 16x16 gradient:'#0E2A1A'-'#1E4A30' -type TrueColor BMP3:"$out/progress_bk.bmp"

# Tab page (JPEG) and the tab row's scroll arrows (GIF).
convert -size 160x120 gradient:'#3C9A66'-'#1E5B3A' -quality 92 "$out/tab_page.jpg"
arrow() { convert -size 16x16 xc:"$key" +antialias -fill "$2" -stroke '#D8B34A' -draw 'roundrectangle 0,0 15,15 3,3' \
  -stroke none -fill white -draw "$3" "$out/$1"; }
arrow flip_left_out.gif '#1E5B3A' 'polygon 10,3 10,12 4,7'
arrow flip_left_in.gif '#3C9A66' 'polygon 10,3 10,12 4,7'
arrow flip_right_out.gif '#1E5B3A' 'polygon 5,3 5,12 11,7'
arrow flip_right_in.gif '#3C9A66' 'polygon 5,3 5,12 11,7'
arrow flip_up_out.gif '#1E5B3A' 'polygon 3,10 12,10 7,4'
arrow flip_up_in.gif '#3C9A66' 'polygon 3,10 12,10 7,4'
arrow flip_down_out.gif '#1E5B3A' 'polygon 3,5 12,5 7,11'
arrow flip_down_in.gif '#3C9A66' 'polygon 3,5 12,5 7,11'

# List header: an ordinary bitmap resource (BMP), and its left shadow (PNG).
convert -size 8x22 gradient:'#4FB07C'-'#1E5B3A' -fill '#D8B34A' -draw 'rectangle 0,21 7,21' -type TrueColor BMP3:"$out/header.bmp"
convert -size 4x22 gradient:'#0E2A1A'-'#1E5B3A' -rotate 90 -resize 4x22! -type TrueColor PNG24:"$out/header_shadow.png"

# The list control's sunken edges, the sides in shadow: top (16 x 2), left (2 x 16) and the
# corner where they meet (2 x 2), a gold rim outside a dark jade shadow: PNG.
convert -size 16x2 xc:'#0E2A1A' -fill '#D8B34A' -draw 'rectangle 0,0 15,0' -type TrueColor PNG24:"$out/list_top.png"
convert -size 2x16 xc:'#0E2A1A' -fill '#D8B34A' -draw 'rectangle 0,0 0,15' -type TrueColor PNG24:"$out/list_left.png"
convert -size 2x2 xc:'#D8B34A' -fill '#0E2A1A' -draw 'point 1,1' -type TrueColor PNG24:"$out/list_corner.png"

# Combo drop buttons (PNG), scroll bar parts: button, track, slider, 16 x 16 each (GIF).
convert -size 20x20 gradient:'#4FB07C'-'#1E5B3A' -stroke '#D8B34A' -fill none -draw 'rectangle 0,0 19,19' \
  -stroke none -fill white -draw 'polygon 5,8 15,8 10,13' -type TrueColor PNG24:"$out/drop_out.png"
convert -size 20x20 gradient:'#7FE0AC'-'#2E8B57' -stroke '#F6D77A' -fill none -draw 'rectangle 0,0 19,19' \
  -stroke none -fill white -draw 'polygon 5,8 15,8 10,13' -type TrueColor PNG24:"$out/drop_in.png"
convert \( -size 16x16 gradient:'#4FB07C'-'#1E5B3A' -stroke '#D8B34A' -fill none -draw 'rectangle 0,0 15,15' \) \
        \( -size 16x16 xc:'#173F2A' -fill '#0E2A1A' -draw 'rectangle 6,0 9,15' \) \
        \( -size 16x16 gradient:'#F6D77A'-'#B8892F' -stroke '#8C6A1E' -fill none -draw 'rectangle 0,0 15,15' \) \
        +append "$out/scroll.gif"

# Password picture (GIF) and the static background (JPEG).
convert -size 16x16 xc:"$key" +antialias -fill '#D8B34A' -draw 'roundrectangle 3,7 12,14 1,1' \
  -fill none -stroke '#D8B34A' -strokewidth 2 -draw 'arc 4,1 11,11 180,360' "$out/password.gif"
convert -size 200x24 gradient:'#1E5B3A'-'#0E2A1A' -rotate 90 -resize 200x24! -quality 92 "$out/static_bk.jpg"
# The edit background: cream paper lighter at the top, a gold hairline at the foot (JPEG).
convert -size 160x22 gradient:'#FFFCF2'-'#EADCB6' -fill '#D8B34A' -draw 'rectangle 0,21 159,21' \
  -quality 95 "$out/edit_bk.jpg"

# The hand cursor for pointing at texts: 32 x 32, hot spot at the finger tip (6, 0).
convert -size 32x32 xc:none -fill '#F6D77A' -stroke black -strokewidth 1 \
  -draw 'path "M 6,0 L 9,2 L 9,11 L 12,10 L 15,11 L 18,12 L 21,14 L 21,22 L 18,27 L 9,27 L 3,18 L 3,15 L 6,16 Z"' \
  -type TrueColorAlpha "$tmp/hand.ico"
icon_to_cursor "$tmp/hand.ico" "$out/hand.cur" 6 0
