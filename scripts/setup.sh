#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, once per machine.
# Safe to run again: each step checks first.
set -euo pipefail

PKGS=(
  cmake ninja-build g++ python3 clang libclang-rt-14-dev
  g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32 wine64 xvfb xauth x11-utils locales fonts-wqy-microhei imagemagick
  libasound2:i386 libasound2-plugins:i386 alsa-utils
  googletest libgtest-dev libgmock-dev zlib1g-dev libz-mingw-w64-dev
  nlohmann-json3-dev libstb-dev
  lame sox mpg123 libmpg123-dev
  chromium
  dante-server microsocks tinyproxy python3-twisted
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine reads the ANSI code page from the locale: zh_CN gives 936 (GBK).
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
