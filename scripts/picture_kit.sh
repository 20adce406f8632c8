# Sourced by the scripts that draw our pictures with ImageMagick: the key colour, the font, a
# scratch folder removed on exit, and the drawing steps more than one of them needs.
key='#FF00FF'  # left out of every window and button shape
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# save_bmp IN OUT: 24-bit BMP, the form every bitmap loader of the client reads.
save_bmp() { convert "$1" -alpha off -type TrueColor BMP3:"$2"; }

# felt W H GRAIN OUT: the table's green felt, a soft light in the middle and fine grain.
felt() {
  convert -size "$1x$2" radial-gradient:'#2f8a57'-'#0f4a2a' \
    \( -size "$1x$2" xc: +noise Random -colorspace Gray -blur 0x0.6 -evaluate multiply "$3" \) \
    -compose plus -composite "$4"
}

# round_on_key IN RADIUS OUT: the picture with everything outside its rounded outline in the
# key colour, so the window or button shape leaves the corners out.
round_on_key() {
  local w h
  read -r w h < <(identify -format '%w %h\n' "$1")
  convert -size "${w}x$h" xc:black +antialias -fill white \
    -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) $2,$2" "$tmp/round-mask.png"
  convert -size "${w}x$h" xc:"$key" "$1" "$tmp/round-mask.png" -composite -alpha off "$3"
}

# The four states of a picture button (normal, pointer over, pressed, disabled): face, rim and
# ink colours and how far the ink moves when pressed.
button_states=("#7a4a22 #d9b25a #f7e7b5 0" "#a8682e #ffd97a #ffffff 0" "#3a1f0c #b08a3a #e0c98a 1"
               "#5a5a5a #8a8a8a #b0b0b0 0")
# state_strip OUT DRAW: DRAW FILE FACE RIM INK OFFSET draws one state's frame; the four frames
# side by side become the 24-bit BMP OUT.
state_strip() {
  local out=$1 draw=$2 frames=() i=0 face rim ink off s
  for s in "${button_states[@]}"; do
    read -r face rim ink off <<<"$s"
    "$draw" "$tmp/state-$i.png" "$face" "$rim" "$ink" "$off"
    frames+=("$tmp/state-$i.png")
    i=$((i + 1))
  done
  convert "${frames[@]}" +append -alpha off -type TrueColor BMP3:"$out"
}

# icon_to_cursor ICO CUR X Y: an icon file as a cursor file with its hot spot at (X, Y): type 2,
# and the hot spot where an icon keeps planes and bit count.
icon_to_cursor() {
  python3 - "$@" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<H", data, 2, 2)
struct.pack_into("<HH", data, 6 + 4, int(sys.argv[3]), int(sys.argv[4]))
open(sys.argv[2], "wb").write(bytes(data))
PY
}
