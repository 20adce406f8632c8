#!/usr/bin/env bash
# Creates the project's wine prefix and sound config once.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$ROOT/scripts/wine-env.sh"
mkdir -p "$ROOT/build"
[ -f "$ROOT/build/asound.conf" ] || printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$ROOT/build/asound.conf"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-init: creating $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
