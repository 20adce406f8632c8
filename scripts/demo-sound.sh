#!/usr/bin/env bash
# Demo step "play a sound": starts Tunelet.exe, plays a chime made by sox (and an MP3 made by
# lame, when the MP3 player is built) through the request tool, then closes the client window,
# which ends Tunelet. The sound goes to a file device, so the demo can say what reached it.
#   scripts/demo-sound.sh [OUTPUT_FOLDER]      (default build/demo/sound)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$ROOT/scripts/wine-env.sh"
BIN=${TESS_BIN_DIR:-$ROOT/build/win/bin}
OUT=${1:-$ROOT/build/demo/sound}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
rm -f "$OUT"/s.*.raw* "$OUT/tunelet.log"

started_session=
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  . "$ROOT/scripts/session.sh"
  session_start
  started_session=1
fi
finish() { [ -n "$started_session" ] && session_stop; true; }
trap finish EXIT

winpath() { echo "Z:${1//\//\\}"; }

sox -q -n -r 22050 -c 2 -b 16 "$OUT/chime.wav" synth 1.2 pluck C5 pluck G5 fade 0 1.2 0.4
sounds=("$(winpath "$OUT/chime.wav")")
if command -v lame >/dev/null; then
  sox -q -n -r 44100 -c 2 -b 16 "$OUT/tune.wav" synth 1.0 pluck E5 pluck B5 fade 0 1.0 0.3
  lame --quiet -b 128 "$OUT/tune.wav" "$OUT/tune.mp3"
  sounds+=("$(winpath "$OUT/tune.mp3")")
fi
python3 -c "import sys; sys.path.insert(0, '$ROOT/player/shell'); import alsa_capture; print(alsa_capture.config('$OUT'), end='')" \
  >"$OUT/asound.conf"

echo "demo-sound: starting Tunelet.exe (log in $OUT/tunelet.log)"
(cd "$OUT" && ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$OUT/asound.conf" exec wine "$BIN/Tunelet.exe") \
  </dev/null >/dev/null 2>&1 &
tunelet=$!

# One client window: plays the sounds one after the other, then goes away.
echo "demo-sound: playing ${sounds[*]}"
{
  for s in "${sounds[@]}"; do
    echo "send -m \"$s\""
    echo "sleep 1600"
  done
  echo "close"
} | wine "$BIN/tunereq.exe" --stdin | sed 's/^/demo-sound: request tool: /'
echo "demo-sound: client window closed; waiting for Tunelet to end"

for _ in $(seq 100); do kill -0 "$tunelet" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$tunelet" 2>/dev/null; then
  echo "demo-sound: Tunelet still running after 10 s, stopping it"
  kill "$tunelet"
  status=1
else
  wait "$tunelet" || true
  echo "demo-sound: Tunelet ended by itself"
  status=0
fi
sleep 0.5
for f in "$OUT"/s.*.raw; do
  [ -e "$f" ] || { echo "demo-sound: no sound reached the device"; status=1; break; }
  format=$(basename "$f" .raw | cut -d. -f3 | tr _ ' ')
  echo "demo-sound: device got $(stat -c %s "$f") bytes at rate/channels/bits $format"
done
[ "${#sounds[@]}" -gt 1 ] && [ "$(ls "$OUT"/s.*.raw 2>/dev/null | wc -l)" -lt 2 ] &&
  echo "demo-sound: the MP3 did not play (MP3 player not built yet?)"
echo "demo-sound: tunelet.log:"
if [ -s "$OUT/tunelet.log" ]; then sed 's/^/  /' "$OUT/tunelet.log"; else echo "  (empty: nothing went wrong)"; fi
exit $status
