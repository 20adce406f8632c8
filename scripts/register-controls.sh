#!/usr/bin/env bash
# Registers the in-process controls of the Windows build (listed in build/win/controls.txt)
# in the project's wine prefix with regsvr32. Idempotent; skipped when nothing changed.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$ROOT/scripts/wine-env.sh"
BIN="$ROOT/build/win/bin"
LIST="$ROOT/build/win/controls.txt"
STAMP="$WINEPREFIX/.tess-controls"
[ -f "$LIST" ] || exit 0
state=""
while read -r name; do
  [ -n "$name" ] && [ -f "$BIN/$name" ] && state+="$name $(stat -c %Y "$BIN/$name") $BIN"$'\n'
done <"$LIST"
[ -f "$STAMP" ] && [ "$(cat "$STAMP")" == "${state%$'\n'}" ] && exit 0
while read -r name; do
  [ -n "$name" ] && [ -f "$BIN/$name" ] || continue
  wine regsvr32.exe /s "$(winepath -w "$BIN/$name")" </dev/null >/dev/null 2>&1 \
    || { echo "register-controls: regsvr32 $name failed" >&2; exit 1; }
done <"$LIST"
printf '%s' "$state" >"$STAMP"
# Let the wineserver this started end before a session starts its own (bounded: inside a
# running session the server stays).
timeout 20 wineserver -w 2>/dev/null || true
