#!/bin/sh
# Makes the test pictures and their reference pixels with ImageMagick (run from this folder).
# Odd sizes so that row padding is exercised; references are top-down 8-bit RGBA.
set -e
convert -size 61x47 gradient:'#ff2000-#0030ff' -fill '#20e040' -draw 'circle 30,23 30,9' \
        -fill '#ffff00' -draw 'rectangle 3,3 17,12' -fill black -draw 'line 0,46 60,0' -depth 8 opaque.png
convert -size 61x47 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'circle 30,23 30,5' \
        -fill blue -draw 'rectangle 2,2 20,15' -fill 'rgba(0,255,0,0.2)' -draw 'rectangle 40,30 60,46' -depth 8 alpha.png
convert opaque.png -compress none -type TrueColor picture.tga
convert opaque.png -compress RLE -type TrueColor picture_rle.tga
convert opaque.png -type TrueColor BMP3:picture24.bmp
convert opaque.png -colors 16 -type Palette BMP3:picture8.bmp
convert opaque.png -quality 92 picture.jpg
# Three frames on a 40x30 canvas: a full first frame, then smaller frames at offsets.
convert -size 40x30 xc:'#3050a0' -fill white -draw 'rectangle 5,5 15,15' f0.gif
convert -size 12x8 xc:red f1.gif
convert -size 6x6 xc:lime f2.gif
convert -delay 10 -dispose none f0.gif -delay 20 -page +20+10 f1.gif -dispose background -page +2+20 f2.gif -loop 0 anim.gif
rm -f f0.gif f1.gif f2.gif
# -auto-orient: ImageMagick keeps a TGA's row order as metadata; applied, it gives the
# picture as the file's header describes it (these TGAs are stored bottom row first).
for f in opaque.png alpha.png picture.tga picture_rle.tga picture24.bmp picture8.bmp picture.jpg; do
  convert "$f" -auto-orient -depth 8 rgba:"$f.rgba"
done
convert anim.gif -coalesce -depth 8 rgba:anim.gif.%d.rgba
# A progressive JPEG: Huffman tables and scans alternate after the first scan.
convert opaque.png -quality 92 -interlace JPEG picture_progressive.jpg
convert picture_progressive.jpg -depth 8 rgba:picture_progressive.jpg.rgba
