#!/usr/bin/env bash
# The demo: the lobby stand-in starts Tessaro.exe for seat 1 of a table; the loading window
# appears, the client logs in to the table server stand-in, then the themed main frame with the
# game page painted by Chromium in it, its address filled for this seat (and a ticket from the
# ticket service); a short game is played (scripts/demo_table.py): the player tries to leave
# and stays, reads the server's web notice and closes it, the game ends with the server's text
# and the client leaves by itself; screenshots are saved. Then the web pane alone shows a page,
# the skinned message, about and wait boxes are shown and photographed, and the sound server
# plays a sound, when that step exists.
set -euo pipefail
ROOT=${ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
BIN="$ROOT/build/win/bin"
OUT="$ROOT/build/demo"
rm -rf "$OUT"
mkdir -p "$OUT/share"
# The control skin of the shared folder, and the codec modules its pictures are decoded with.
cp -r "$ROOT/build/win/share/odctrls" "$OUT/share/"
# The installed chat and advertisement controls (registered in the prefix by ./run; the client
# reads their versions here) and the advertisement area's picture beside the program.
cp "$ROOT/build/win/share/QVChatEx.dll" "$ROOT/build/win/share/QVAdCtrl.ocx" "$OUT/share/"
cp -r "$BIN/Logo" "$OUT/"
for dll in QVGIFTGA QVJPG QVPNG; do [ -e "$BIN/$dll.dll" ] && cp "$BIN/$dll.dll" "$OUT/"; done
cp "$BIN/Tessaro.exe" "$BIN/RXTessaroMobile_Res.dll" "$BIN/codecvt.dll" "$OUT/"
for dll in "$BIN"/Webpane.dll "$BIN"/cefsimple.exe; do [ -e "$dll" ] && cp "$dll" "$OUT/"; done
# The default dialog skin and the default theme lie beside the program.
cp "$BIN"/dialogBK*.jpg "$BIN"/dlgbutton.bmp "$BIN"/title*.bmp "$BIN"/icon*.ico "$OUT/"
cp -r "$BIN/default" "$BIN/default.thm" "$BIN/RXTessaroMobile.ini" "$OUT/"

winpath() { echo "Z:$(realpath "$1" | tr / '\\')"; }

[ -e "$BIN/QVZip.dll" ] && cp "$BIN/QVZip.dll" "$OUT/"
[ -d "$BIN/theme" ] && cp -r "$BIN/theme" "$OUT/"

# The game's web side: the sample game page on loopback and the ticket service; the shared
# folder's language file points at them.
python3 "$ROOT/tools/gamepage/gamepage_server.py" --report "$OUT/page-report.txt" --ticket DEMO-TICKET-7 \
  >"$OUT/gamepage.out" 2>&1 &
GAMEPAGE=$!
for _ in $(seq 100); do grep -q "tickets on" "$OUT/gamepage.out" 2>/dev/null && break; sleep 0.1; done
PAGE_PORT=$(sed -n 's/^gamepage: serving on //p' "$OUT/gamepage.out")
TICKETS=$(sed -n 's/^gamepage: tickets on //p' "$OUT/gamepage.out")
iconv -f GBK -t UTF-8 "$ROOT/build/win/share/LangRsc.ini" |
  sed "s/127.0.0.1:18730/127.0.0.1:$PAGE_PORT/; s/=127.0.0.1,127.0.0.2/=$TICKETS,127.0.0.2/" |
  iconv -f UTF-8 -t GBK >"$OUT/share/LangRsc.ini"
echo "demo: game page http://127.0.0.1:$PAGE_PORT/table.html, ticket service $TICKETS:2000"
# The room server is the table server stand-in on a free loopback port, playing a short game
# (its web notice shows a page of the page server above).
python3 "$ROOT/scripts/demo_table.py" --page-port "$PAGE_PORT" >"$OUT/table.script"
python3 -u "$ROOT/tools/tablesrv/tablesrv.py" --script "$OUT/table.script" --once >"$OUT/tablesrv.out" 2>&1 &
TABLESRV=$!
for _ in $(seq 50); do grep -q '^listening' "$OUT/tablesrv.out" 2>/dev/null && break; sleep 0.1; done
ROOM_PORT=$(sed -n 's/^listening //p' "$OUT/tablesrv.out")

probe() { "$ROOT/scripts/wine-run" "$BIN/winprobe.exe" "$@"; }
# A window's picture with a margin around it: window line (from probe), file.
shoot_window() {
  local x y w h
  read -r _ _ _ x y w h _ <<<"$1"
  import -window root -crop "$((w + 40))x$((h + 40))+$((x - 20))+$((y - 20))" +repage "$2"
}
# The loading window stands only until the frame is up: watch for it from before the start.
probe wait --class LOADING_WND --visible --timeout 30000 >"$OUT/window.txt" 2>/dev/null &
WATCH=$!
sleep 1

# No snapshot folder in the settings: snapshots go to "snapshot" beside the program.
"$ROOT/scripts/wine-run" reg delete 'HKCU\Software\Qorvan\Game\Tessaro\Settings' /v SnapshotPath /f >/dev/null 2>&1 || true
echo "demo: lobby starts Tessaro.exe for seat 1 of table 12 (room 127.0.0.1:$ROOM_PORT, the table server stand-in)"
# The chat pane lists the room's players (a chat server would name them) and holds leaving
# back three times, so the leave loop shows in the log; both controls log every call they get.
export TESS_CHAT_PLAYERS="demo_player:1200;东风客:860;南风客:430;西风客:1510" TESS_CHAT_REFUSE_CLOSE=3
TESS_CONTROL_LOG=$(winpath "$OUT") && export TESS_CONTROL_LOG="$TESS_CONTROL_LOG\\controls.calls.log"
(cd "$OUT" && "$ROOT/scripts/wine-run" "$BIN/lobby.exe" --share "$(winpath "$OUT/share")" \
  --sex 1 --ticket DEMO-LOBBY-TICKET --timeout 300000 -- "$(winpath "$OUT/Tessaro.exe")" \
  1 demo_player 演示玩家 演示房间 12 roomtext 127.0.0.1 "$ROOM_PORT" long 127.0.0.1 7000 extra 0) >"$OUT/lobby.out" 2>&1 &
LOBBY=$!

if wait "$WATCH"; then
  import -window root "$OUT/screenshot.png"
  echo "demo: loading window on screen: $(cut -d' ' -f3- "$OUT/window.txt")"
else
  echo "demo: the loading window was not seen" >&2
fi

# The tiles of the sample page, counted on the screen inside the frame's pane.
page_pixels() {  # screenshot x y w h
  convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 8% -fill black +opaque '#f6efdb' -fill white -opaque '#f6efdb' \
    -format '%[fx:round(mean*w*h)]' info:
}
if probe wait --class TessaroMainFrame --visible --timeout 60000 >"$OUT/frame.txt" 2>/dev/null; then
  read -r _ _ _ FX FY FW FH _ <"$OUT/frame.txt"
  echo "demo: logged in to the table; main frame on screen at $FX,$FY, $FW x $FH"
  for _ in $(seq 60); do
    import -window root "$OUT/frame.png"
    [ "$(page_pixels "$OUT/frame.png" "$FX" "$((FY + 28))" "$FW" "$((FH - 28))")" -gt 5000 ] && break
    sleep 1
  done
  sleep 1
  import -window root "$OUT/frame.png"
  convert "$OUT/frame.png" -crop "${FW}x${FH}+$FX+$FY" +repage "$OUT/frame-only.png"
  echo "demo: the game page received: $(head -1 "$OUT/page-report.txt" 2>/dev/null)"
  grep -a 'ticket-request' "$OUT/gamepage.out" | sed 's/^gamepage: /demo: ticket service: /' || true
  echo "demo: screenshot $OUT/frame.png (the frame alone: $OUT/frame-only.png)"

  # The player tries to leave mid-game: the exit confirmation; the player stays.
  probe close --class TessaroMainFrame >/dev/null 2>&1 || true
  if win=$(probe wait --class '#32770' --title 退出游戏 --visible --timeout 15000 2>/dev/null); then
    sleep 1
    shoot_window "$win" "$OUT/exit-confirm.png"
    echo "demo: exit confirmation on screen: $OUT/exit-confirm.png (the player stays)"
    probe press --class '#32770' --title 退出游戏 --id 2 >/dev/null 2>&1 || true
  else
    echo "demo: the exit confirmation did not appear" >&2
  fi

  # The server's web notice in its own window; the player reads it and presses OK.
  if win=$(probe wait --class '#32770' --title 温馨提示 --visible --timeout 30000 2>/dev/null); then
    sleep 4  # the page loads and paints
    shoot_window "$win" "$OUT/notice.png"
    import -window root "$OUT/notice-screen.png"
    echo "demo: web notice on screen: $OUT/notice.png ($(cut -d' ' -f9- <<<"$win" | iconv -f GBK -t UTF-8); whole screen: $OUT/notice-screen.png)"
    probe press --class '#32770' --title 温馨提示 --id 1 >/dev/null 2>&1 || true
    probe wait --gone --visible --class '#32770' --title 温馨提示 --timeout 10000 >/dev/null 2>&1 &&
      echo "demo: the player closed the notice (the window is kept, hidden, on about:blank)"
  else
    echo "demo: the web notice did not appear" >&2
  fi

  # The snapshot button (172): the frame as a JPEG beside the program, announced in the chat pane.
  probe press --class TessaroMainFrame --id 172 >/dev/null 2>&1 || true
  for _ in $(seq 40); do grep -q $'^QVChatEx\tcall\t75\t.*截图已保存' "$OUT/controls.calls.log" 2>/dev/null && break; sleep 0.25; done
  sleep 0.5
  import -window root "$OUT/snapshot-line.png"
  convert "$OUT/snapshot-line.png" -crop "${FW}x${FH}+$FX+$FY" +repage "$OUT/snapshot-line.png"
  echo "demo: snapshot $(ls "$OUT"/snapshot/*.jpg 2>/dev/null | head -1), announced in the chat pane: $OUT/snapshot-line.png"

  # Points arrive: the chat pane's player list shows them with the titles they earn.
  for _ in $(seq 60); do
    probe rows --class TessaroMainFrame --id 29741 2>/dev/null | tr -d '\r' >"$OUT/chat-rows.txt" || true
    [ "$(awk -F'\t' '$4 != ""' "$OUT/chat-rows.txt" | wc -l)" -ge 4 ] && break
    sleep 0.5
  done
  import -window root "$OUT/chat-points.png"
  echo "demo: points in the chat pane ($OUT/chat-points.png), its player list read from outside:"
  iconv -f GBK -t UTF-8 "$OUT/chat-rows.txt" | tr '\t' '|' | sed 's/\r$//; s/^/  /'
  # The final scores reach the chat pane (one call of member 64 per entry).
  for _ in $(seq 40); do
    [ "$(grep -c $'^QVChatEx\tcall\t64' "$OUT/controls.calls.log" 2>/dev/null)" -ge 4 ] && break
    sleep 0.25
  done
  sleep 0.5
  import -window root "$OUT/final-scores.png"
  convert "$OUT/final-scores.png" -crop "${FW}x${FH}+$FX+$FY" +repage "$OUT/final-scores-frame.png"
  echo "demo: final scores in the chat pane: $OUT/final-scores-frame.png"

  # The game runs on at the stand-in until its end: the prompt with the server's text.
  if win=$(probe wait --class '#32770' --title 提示信息 --visible --timeout 90000 2>/dev/null); then
    sleep 1
    shoot_window "$win" "$OUT/prompt.png"
    import -window root "$OUT/game-over.png"
    echo "demo: the game is over, prompt on screen: $OUT/prompt.png (whole screen: $OUT/game-over.png)"
    sleep 1
    probe press --class '#32770' --title 提示信息 --id 191 >/dev/null 2>&1 || true
  else
    echo "demo: the end-of-game prompt did not appear" >&2
  fi
else
  echo "demo: the main frame did not appear" >&2
fi
if wait "$LOBBY"; then echo "demo: the client left the table and ended by itself"; fi
kill "$GAMEPAGE" 2>/dev/null; wait "$GAMEPAGE" 2>/dev/null || true
cat "$OUT/lobby.out" | grep -v setlocale || true
echo "demo: loading window screenshot $OUT/screenshot.png"
echo "demo: what the chat and advertisement controls received ($OUT/controls.calls.log):"
grep -a -E $'\t(call|put|block)\t' "$OUT/controls.calls.log" | sed 's/\r$//; s/^/  /' || true
echo "demo: log $OUT/Mahjong.log:"
iconv -f GBK -t UTF-8 "$OUT/Mahjong.log" | sed 's/\r$//; s/^/  /'
sleep 1
kill "$TABLESRV" 2>/dev/null || true; wait "$TABLESRV" 2>/dev/null || true
echo "demo: the table server stand-in saw:"
sed 's/^/  /' "$OUT/tablesrv.out" | grep -v '^  recv 0x00000201 ' || true
echo "demo: ($(grep -c '^recv 0x00000201 ' "$OUT/tablesrv.out" || true) keep-alive messages 0x201 left out)"

# The browser pane on its own: a page served on loopback, painted by Chromium into a Windows window.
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

# Every owner-drawn control kind in its states, drawn from the sample control skin.
(cd "$BIN" && "$ROOT/scripts/wine-run" "$BIN/odgallery.exe" "$(winpath "$OUT/share/odctrls/rxTessaroMobile_skn.ini")") \
  >"$OUT/odgallery.out" 2>&1 &
GALLERY=$!
if win=$("$ROOT/scripts/wine-run" "$BIN/winprobe.exe" wait --class ODGallery --visible --timeout 20000 2>/dev/null); then
  sleep 1.5
  read -r _ _ _ x y w h _ <<<"$win"
  import -window root -crop "$((w + 20))x$((h + 20))+$((x - 10))+$((y - 10))" +repage "$OUT/odgallery.png"
  echo "demo: control gallery ($w x $h): $OUT/odgallery.png"
  "$ROOT/scripts/wine-run" "$BIN/winprobe.exe" close --class ODGallery >/dev/null 2>&1 || true
else
  echo "demo: the control gallery did not appear" >&2
fi
wait "$GALLERY" || true

if [ -x "$ROOT/scripts/demo-sound.sh" ]; then
  "$ROOT/scripts/demo-sound.sh"
fi
