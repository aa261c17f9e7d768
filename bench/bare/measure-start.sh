#!/usr/bin/env bash
# Cold start to the first drawn frame, the game's window against the bare SDL window, taken in
# turns so both see the same machine. Run under a display (e.g. xvfb-run -a bash THIS 15).
#   measure-start.sh [RUNS] [BUILD_DIR]
# Prints both medians in seconds and the game's as a multiple of the bare program's.
set -euo pipefail
runs=${1:-15}
build=${2:-"$(dirname "$0")/../../build/default"}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
game=() bare=()
for ((i = 0; i < runs; i++)); do
  log="$data/forkway.log"
  rm -f "$log"
  "$build/app/forkway" --data-dir "$data" >/dev/null 2>&1 &
  pid=$!
  for ((w = 0; w < 100; w++)); do
    grep -q "first frame shown" "$log" 2>/dev/null && break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  ms=$(sed -n 's/.*first frame shown \([0-9]*\) ms.*/\1/p' "$log" | tail -1)
  [ -n "$ms" ] && game+=("$(awk -v m="$ms" 'BEGIN { printf "%.4f", m / 1000 }')")
  bare+=("$("$build/bench/bare_window" | sed -n 's/.*first frame \([0-9.]*\) s.*/\1/p')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
g=$(median "${game[@]}")
b=$(median "${bare[@]}")
echo "game first frame: median $g s of ${#game[@]} starts"
echo "bare first frame: median $b s of ${#bare[@]} starts"
awk -v g="$g" -v b="$b" 'BEGIN { printf "game / bare: %.2f\n", g / b }'
