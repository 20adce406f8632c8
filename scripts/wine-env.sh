# Sourced: the project's own wine prefix, Chinese locale (code page 936), quiet Wine.
ROOT=${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# No sound card here: wave-out goes to the device named in build/asound.conf (null unless a test points it at a file).
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$ROOT/build/asound.conf"
