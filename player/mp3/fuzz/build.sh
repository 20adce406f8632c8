#!/bin/bash
# Builds the fuzz target natively with clang, libFuzzer, address and undefined-behaviour sanitizers.
# usage: player/mp3/fuzz/build.sh OUTDIR    then: OUTDIR/mp3_fuzz CORPUSDIR -max_total_time=600
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:-$root/build/mp3-fuzz}
mkdir -p "$out"
srcs=$(ls "$here"/../*.cpp | grep -v -e _test.cpp -e _win.cpp)
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$here/.." -I"$root/player/pub" -I"$root/common/log" \
  $srcs "$root/player/pub/FileMapObj.cpp" "$root/player/pub/FileMapObj_posix.cpp" \
  "$root/common/log/log_file.cpp" "$root/common/log/log_platform_posix.cpp" "$here/mp3_fuzz.cpp" \
  -o "$out/mp3_fuzz" -lpthread
echo "$out/mp3_fuzz"
