#!/usr/bin/env bash
# Draws the default theme's pictures: a wooden caption band over green felt with rounded
# (magenta) corners, four picture buttons of four frames (normal, hover, pressed, disabled),
# and the smaller pictures the theme carries. Pictures go to OUT/default/ with the letter L
# in front of their names, as the client looks for them.
#   make_theme.sh OUT
set -euo pipefail
out=$1/default
mkdir -p "$out"
. "$(dirname "$0")/../../scripts/picture_kit.sh"

# --- mainback.bmp: 1024 x 768 design canvas ------------------------------------------------
# Felt: green with a soft light in the middle and fine grain.
felt 1024 768 0.10 "$tmp/felt.png"
# Caption band, 28 rows: dark lacquered wood, a gold rule along its foot.
convert -size 1024x28 gradient:'#6b3f1f'-'#3a1f0c' \
  \( -size 1024x28 xc: +noise Random -colorspace Gray -motion-blur 0x12+0 -evaluate multiply 0.12 \) \
  -compose plus -composite \
  -fill '#d9b25a' -draw 'rectangle 0,25 1023,25' -fill '#8a6a2a' -draw 'rectangle 0,26 1023,27' \
  "$tmp/band.png"
# The maker's mark at the left: a small tile and the game's name.
convert "$tmp/band.png" \
  -fill '#f7f0dc' -stroke '#b89a5a' -strokewidth 1 -draw 'roundrectangle 24,4 38,22 3,3' \
  -fill '#c0392b' -stroke none -font "$font" -pointsize 11 -annotate +26+18 '中' \
  -fill '#f2d27a' -pointsize 14 -annotate +46+19 '四人麻将' \
  "$tmp/band.png"
convert "$tmp/felt.png" "$tmp/band.png" -geometry +0+0 -composite \
  -fill none -stroke '#d9b25a' -strokewidth 2 -draw 'roundrectangle 1,1 1022,766 12,12' "$tmp/back.png"
# Rounded corners: outside a 12-pixel radius everything is magenta, the colour left out.
round_on_key "$tmp/back.png" 12 "$tmp/mainback.png"
save_bmp "$tmp/mainback.png" "$out/Lmainback.bmp"

# The band as it looks when the window is not active: the same, greyed.
convert "$tmp/band.png" -modulate 80,25 "$tmp/inactive.png"
save_bmp "$tmp/inactive.png" "$out/Lnotactivatetitle.bmp"

# --- the four main buttons: 4 frames of 24 x 20 side by side -------------------------------
icon_frame() {  # file face rim ink offset; the icon drawing in $icon (origin at the frame's corner)
  convert -size 24x20 xc:"$key" +antialias -fill "$2" -stroke "$3" -strokewidth 1 \
    -draw 'roundrectangle 0,0 23,19 5,5' \
    -antialias -fill none -stroke "$4" -strokewidth 2 -draw "translate $5,$5 $icon" "$1"
}
button() {  # name, icon drawing
  icon=$2 state_strip "$out/L$1.bmp" icon_frame
}
button mainbutton0 'roundrectangle 6,6 17,14 2,2 circle 11.5,10 11.5,12 line 9,5 13,5'  # snapshot: a camera
button mainbutton1 'line 7,13 16,13'                                                   # minimise
button mainbutton2 'line 8,6 15,13 line 15,6 8,13'                                     # close
button mainbutton3 'rectangle 7,6 16,13 line 7,8 16,8'                                 # size toggle

# --- the smaller pictures -----------------------------------------------------------------
# Seat states: ready, waiting, trustee, offline, 16 x 16 each.
convert -size 16x16 xc:'#FF00FF' +antialias -fill '#3cb371' -draw 'circle 8,8 8,2' "$tmp/s0.png"
convert -size 16x16 xc:'#FF00FF' +antialias -fill '#f2c94c' -draw 'circle 8,8 8,2' "$tmp/s1.png"
convert -size 16x16 xc:'#FF00FF' +antialias -fill '#5dade2' -draw 'circle 8,8 8,2' "$tmp/s2.png"
convert -size 16x16 xc:'#FF00FF' +antialias -fill '#7f8c8d' -draw 'circle 8,8 8,2' "$tmp/s3.png"
convert "$tmp"/s[0-3].png +append "$tmp/state.png"
save_bmp "$tmp/state.png" "$out/state.bmp"
# Scroll bar: arrows and thumb, 4 pieces of 14 x 14.
convert -size 56x14 xc:'#3a1f0c' -fill '#d9b25a' \
  -draw 'polygon 3,10 7,4 11,10' -draw 'polygon 17,4 21,10 25,4' -draw 'roundrectangle 30,2 39,11 3,3' \
  -fill '#6b3f1f' -draw 'rectangle 44,0 55,13' "$tmp/scroll.png"
save_bmp "$tmp/scroll.png" "$out/LScrollbar.bmp"
# OK button and the prompt's button: 4 frames of 72 x 26.
ok_frame() {  # file face rim ink offset
  convert -size 72x26 xc:"$key" +antialias -fill "$2" -stroke "$3" -draw 'roundrectangle 0,0 71,25 7,7' \
    -antialias -stroke none -fill "$4" -font "$font" -pointsize 14 -gravity center -annotate +$5+$5 '确定' "$1"
}
state_strip "$out/LOKBtn.bmp" ok_frame
state_strip "$out/LMessageBtn.bmp" ok_frame
# The prompt dialog's background, 456 x 150: felt panel in a gold rim, rounded on magenta, a
# lacquered title band, the red tile as its emblem left of the text (drawn from x 100, y 65)
# and a dark inset behind the text; the OK button sits at (173, 105).
convert -size 456x150 xc:'#FF00FF' +antialias -fill '#1e5b3a' -stroke '#d9b25a' -strokewidth 2 \
  -draw 'roundrectangle 1,1 454,148 14,14' -antialias -fill '#6b3f1f' -stroke none -draw 'rectangle 14,3 441,30' \
  -fill '#d9b25a' -draw 'rectangle 14,30 441,30' \
  -fill '#f2d27a' -font "$font" -pointsize 14 -annotate +24+22 '提示信息' \
  -fill '#0b3520' -draw 'roundrectangle 92,56 366,104 6,6' \
  -fill '#fbf6e9' -stroke '#b89a5a' -strokewidth 1 -draw 'roundrectangle 36,54 76,106 6,6' \
  -stroke none -fill '#c0392b' -pointsize 28 -annotate +42+92 '中' "$tmp/dlg.png"
save_bmp "$tmp/dlg.png" "$out/LMessageDlg.bmp"
# The logo: the red "中" tile.
convert -size 48x64 xc:'#FF00FF' +antialias -fill '#fbf6e9' -stroke '#b89a5a' -draw 'roundrectangle 1,1 46,62 6,6' \
  -antialias -stroke none -fill '#c0392b' -font "$font" -pointsize 34 -gravity center -annotate +0+0 '中' "$tmp/logo.png"
save_bmp "$tmp/logo.png" "$out/LLogo.bmp"

# The advertisement area's picture, programDir\Logo\Logo.bmp: a banner of the lobby.
mkdir -p "$1/Logo"
convert -size 224x80 gradient:'#6b3f1f'-'#2a1608' +antialias -fill none -stroke '#d9b25a' -strokewidth 2 \
  -draw 'roundrectangle 1,1 222,78 8,8' -antialias -stroke none \
  -fill '#fbf6e9' -draw 'roundrectangle 12,14 48,64 5,5' -fill '#c0392b' -font "$font" -pointsize 26 -annotate +17+50 '中' \
  -fill '#f2d27a' -pointsize 18 -annotate +60+36 'Qorvan 游戏大厅' \
  -fill '#e8dcc0' -pointsize 12 -annotate +60+58 '四人麻将 · 每晚八点擂台赛' "$tmp/banner.png"
save_bmp "$tmp/banner.png" "$1/Logo/Logo.bmp"
