#!/usr/bin/env bash
# Codec and skin-file figures in one run: a 1024 x 768 JPEG and PNG decoded through the
# modules under Wine next to ImageMagick decoding the same files (single thread), and a
# 100 KB skin file loaded plain and enciphered. Run from the worktree after ./run build.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=$ROOT/build/bench/imagecodec
ROUNDS=${ROUNDS:-20}
mkdir -p "$OUT"
cd "$OUT"
convert -size 1024x768 -seed 7 plasma:fractal -depth 8 picture.png
convert picture.png -quality 90 picture.jpg
python3 - <<'PY'
import random
random.seed(3)
lines, n = [], 0
while sum(len(l) + 2 for l in lines) < 100 * 1024:
    lines.append(f"[Section{n}]")
    for k in range(12):
        lines.append(f"Key{k} = #{random.randint(0,255)}#{random.randint(0,255)}#{random.randint(0,255)} ; colour {k}")
    n += 1
open("skin_plain.ini", "w", newline="").write("\r\n".join(lines) + "\r\n")
PY
"$ROOT/build/native/bin/skinconv" enciphered skin_plain.ini skin_enciphered.ini
stat -c '%s bytes  %n' picture.jpg picture.png skin_plain.ini skin_enciphered.ini
echo "== through the modules (Wine, $ROUNDS rounds)"
( cd "$ROOT/build/win/bin" && "$ROOT/scripts/wine-run" codec_bench.exe "Z:$OUT/picture.jpg" "Z:$OUT/picture.png" \
    "Z:$OUT/skin_plain.ini" "Z:$OUT/skin_enciphered.ini" "$ROUNDS" 2>/dev/null )
echo "== ImageMagick $(convert -version | head -1 | cut -d' ' -f3), one thread, same files"
for f in picture.jpg picture.png; do
  line=$(convert -limit thread 1 -bench "$ROUNDS" "$f" null: 2>&1 | tail -1)
  # "Performance[1]: 20i 4.4ips 1.000e 0.12u 0:04.5": user seconds over the rounds
  user=$(echo "$line" | awk '{print $5}' | tr -d u)
  awk -v u="$user" -v r="$ROUNDS" -v f="$f" 'BEGIN { printf "%-28s cpu %8.2f ms\n", f " by ImageMagick", u / r * 1000 }'
done
