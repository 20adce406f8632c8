#!/usr/bin/env bash
# Installs a UTF-8 text file as the games read it: GBK with CR LF line ends.
set -euo pipefail
mkdir -p "$(dirname "$2")"
iconv -f UTF-8 -t GBK "$1" | sed 's/$/\r/' >"$2"
