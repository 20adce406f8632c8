#!/usr/bin/env bash
# The demo: the lobby stand-in starts Tessaro.exe for seat 1 of a table; the loading window
# appears and the start runs as far as this build goes; a screenshot is saved. The skinned
# message, about and wait boxes are shown and photographed.
# Then the sound server plays a sound, when that step exists.
set -euo pipefail
ROOT=${ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
BIN="$ROOT/build/win/bin"
OUT="$ROOT/build/demo"
rm -rf "$OUT"
mkdir -p "$OUT"
cp "$BIN/Tessaro.exe" "$BIN/RXTessaroMobile_Res.dll" "$BIN/codecvt.dll" "$OUT/"
for dll in "$BIN"/Webpane.dll "$BIN"/cefsimple.exe; do [ -e "$dll" ] && cp "$dll" "$OUT/"; done
# The default dialog skin lies beside the program.
cp "$BIN"/dialogBK*.jpg "$BIN"/dlgbutton.bmp "$BIN"/title*.bmp "$BIN"/icon*.ico "$OUT/"

winpath() { echo "Z:$(realpath "$1" | tr / '\\')"; }

# The room server is the table server stand-in on a free loopback port.
[ -e "$BIN/QVZip.dll" ] && cp "$BIN/QVZip.dll" "$OUT/"
python3 -u "$ROOT/tools/tablesrv/tablesrv.py" --script "$ROOT/tools/tablesrv/demo.script" --once >"$OUT/tablesrv.out" 2>&1 &
TABLESRV=$!
for _ in $(seq 50); do grep -q '^listening' "$OUT/tablesrv.out" 2>/dev/null && break; sleep 0.1; done
ROOM_PORT=$(sed -n 's/^listening //p' "$OUT/tablesrv.out")

echo "demo: lobby starts Tessaro.exe for seat 1 of table 12 (room 127.0.0.1:$ROOM_PORT, the table server stand-in)"
(cd "$OUT" && "$ROOT/scripts/wine-run" "$BIN/lobby.exe" --share "$(winpath "$ROOT/build/win/share")" \
  --sex 1 --ticket DEMO-TICKET -- "$(winpath "$OUT/Tessaro.exe")" \
  1 demo_player 演示玩家 演示房间 12 roomtext 127.0.0.1 "$ROOM_PORT" long 127.0.0.1 7000 extra 0) >"$OUT/lobby.out" 2>&1 &
LOBBY=$!

if "$ROOT/scripts/wine-run" "$BIN/winprobe.exe" wait --class LOADING_WND --visible --timeout 20000 >"$OUT/window.txt" 2>/dev/null; then
  sleep 0.5
  import -window root "$OUT/screenshot.png"
  echo "demo: loading window on screen: $(cut -d' ' -f3- "$OUT/window.txt")"
else
  echo "demo: the loading window did not appear" >&2
fi
wait "$LOBBY" || true
cat "$OUT/lobby.out" | grep -v setlocale || true
echo "demo: screenshot $OUT/screenshot.png"
echo "demo: log $OUT/Mahjong.log:"
iconv -f GBK -t UTF-8 "$OUT/Mahjong.log" | sed 's/\r$//; s/^/  /'
sleep 1
kill "$TABLESRV" 2>/dev/null || true; wait "$TABLESRV" 2>/dev/null || true
echo "demo: the table server stand-in saw:"
sed 's/^/  /' "$OUT/tablesrv.out"

# The browser pane on its own (the client's game window comes later): a page served on
# loopback, painted by Chromium into a Windows window.
PORT=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1]);s.close()')
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$ROOT/data/demo" >/dev/null 2>&1 &
HTTP=$!
echo "demo: web pane shows http://127.0.0.1:$PORT/table.html"
(cd "$OUT" && "$ROOT/scripts/wine-run" "$BIN/webhost.exe" "http://127.0.0.1:$PORT/table.html" --seconds=8 --size=800x600) \
  >"$OUT/webhost.out" 2>&1 &
HOST=$!
sleep 6
import -window root "$OUT/webpane.png"
wait "$HOST" || true
kill "$HTTP" 2>/dev/null; wait "$HTTP" 2>/dev/null || true
grep -a 'title' "$OUT/webhost.out" | head -3 | sed 's/^/demo: pane /'
echo "demo: screenshot $OUT/webpane.png"

# The skinned boxes, one at a time, shown by skinbox with the client's resource library and
# default skin: a question with its countdown, the about box and the wait box.
show_box() {  # name how-to-close skinbox-arguments...
  local name=$1 close=$2
  shift 2
  (cd "$OUT" && "$ROOT/scripts/wine-run" "$BIN/skinbox.exe" "$@") >"$OUT/$name.out" 2>&1 &
  local pid=$!
  local win
  if win=$("$ROOT/scripts/wine-run" "$BIN/winprobe.exe" wait --class '#32770' --visible --timeout 20000 2>/dev/null); then
    sleep 1.2  # laid out and centred by now: ask again where it stands
    win=$("$ROOT/scripts/wine-run" "$BIN/winprobe.exe" wait --class '#32770' --visible --timeout 5000 2>/dev/null || echo "$win")
    read -r _ _ _ x y w h _ <<<"$win"
    import -window root -crop "$((w + 40))x$((h + 40))+$((x - 20))+$((y - 20))" +repage "$OUT/$name.png"
    echo "demo: $name on screen ($w x $h): $OUT/$name.png"
    "$ROOT/scripts/wine-run" "$BIN/winprobe.exe" $close --class '#32770' >/dev/null 2>&1 || true
  else
    echo "demo: $name did not appear" >&2
  fi
  wait "$pid" || true
}
show_box msgbox "press --id 29715" msgbox "与游戏服务器的连接已断开。\\n是否重新连接？详情请见 www.qorvan.com" 0x24 10
show_box about close about
show_box wait close wait "正在连接游戏服务器，请稍候..."

if [ -x "$ROOT/scripts/demo-sound.sh" ]; then
  "$ROOT/scripts/demo-sound.sh"
fi
