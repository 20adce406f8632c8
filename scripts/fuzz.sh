#!/usr/bin/env bash
# Fuzzes every libFuzzer target of the sanitizer tree for SECONDS each (JOBS at a time) and
# merges what adds coverage into its committed corpus. Inputs that crash are kept in
# build/asan/fuzz-artifacts/ and make the run fail.
# usage: scripts/fuzz.sh build/asan/fuzz-targets.txt SECONDS
set -uo pipefail
list=$1
seconds=$2
jobs=${JOBS:-$(nproc)}
out=$(dirname "$list")
mkdir -p "$out/fuzz-artifacts" "$out/fuzz-logs"
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz: SECONDS must be a number, not '$seconds'" >&2; exit 2; }
[ -s "$list" ] || { echo "fuzz: no targets in $list" >&2; exit 1; }

fuzz_one() {  # name, program, corpus
  local name=$1 prog=$2 corpus=$3 log="$out/fuzz-logs/$1.log" finds
  finds=$(mktemp -d)
  local before rc=0
  before=$(ls "$corpus" | wc -l)
  # New inputs go to the first folder; the corpus is read as seeds only.
  "$prog" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
          -artifact_prefix="$out/fuzz-artifacts/$name-" "$finds" "$corpus" >"$log" 2>&1 || rc=$?
  if ((rc == 0)); then
    # Keeps only the finds that reach code the corpus does not.
    "$prog" -merge=1 "$corpus" "$finds" >>"$log" 2>&1 || rc=$?
  fi
  rm -rf "$finds"
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  if ((rc == 0)); then
    echo "fuzz: $name: ${runs:-?} runs, corpus $before -> $(ls "$corpus" | wc -l) files"
  else
    echo "fuzz: $name: FAILED (exit $rc), see $log and $out/fuzz-artifacts/$name-*"
  fi
  echo $rc >"$out/fuzz-logs/$name.rc"
}

rm -f "$out"/fuzz-logs/*.rc
names=()
while IFS=$'\t' read -r name prog corpus; do
  [ -n "$name" ] || continue
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  fuzz_one "$name" "$prog" "$corpus" &
  names+=("$name")
done <"$list"
wait
rc=0
for n in "${names[@]}"; do [ "$(cat "$out/fuzz-logs/$n.rc" 2>/dev/null)" = 0 ] || rc=1; done
exit $rc
