#!/usr/bin/env bash
# Prints the balance goals' tables of docs/balance.md: the bots' rows on fresh data folders and
# the simulator's sixty days of both player profiles with two seeds. At most four games run at
# once; the whole set takes one and a half minutes on a quiet machine.
#   scripts/balance-tables.sh [runs-per-row] [days]    (defaults 200 and 60)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-200}"
days="${2:-60}"
game=build/default/app/forkway
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One batch of bot runs in a fresh data folder; its closing tally goes to $work/NAME.
batch() {
    local name="$1" count="$2"
    shift 2
    mkdir -p "$work/$name.data"
    # A batch's exit status says whether every run reached an end; the tally says it too.
    "$game" --headless --autoplay --runs "$count" --data-dir "$work/$name.data" "$@" 2>/dev/null >"$work/$name.log" || true
    tail -n 1 "$work/$name.log" >"$work/$name"
}

# The won runs' median and slowest seconds of a classic batch, and the share of them that took
# two to three minutes.
won_seconds() {
    grep 'result=Succeed' "$work/$1.log" | sed 's/.*seconds=\([0-9.]*\).*/\1/' | sort -n |
        awk '{ s[NR] = $1; if ($1 >= 120 && $1 <= 180) within++ }
             END { if (NR) printf "%s s (%s s), %d %% in 120–180 s", s[int((NR + 1) / 2)], s[NR], 100 * within / NR; else printf "–" }'
}

jobs_wait() { while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n || true; done; }

for sigma in 0 50 90 150; do
    jobs_wait
    batch "classic-$sigma" "$runs" --autoplay-error-ms "$sigma" &
done
for scene in GodGame GodGameExam GodGameChildren; do
    jobs_wait
    batch "god-$scene" "$runs" --scene "$scene" --autoplay-error-ms 90 &
done
jobs_wait
# The endless run's stacks carry over, so this batch is one player's runs in a row.
batch endless-in-a-row 300 --scene UltimateGame --autoplay-error-ms 50 &
for profile in new keen; do
    for seed in 1 2; do
        jobs_wait
        "$game" --headless --simulate-days "$days" --profile "$profile" --seed "$seed" 2>/dev/null |
            grep -v '^Ads \|^Loading Ad\|^Showing Ad\|^simulation saves kept' >"$work/sim-$profile-$seed" || true &
    done
done
wait

echo "### Classic run, $runs runs a row"
echo
echo "| tap error σ | result | won runs: median (slowest), share within 2–3 minutes |"
echo "|---|---|---|"
for sigma in 0 50 90 150; do
    echo "| $sigma ms | $(cat "$work/classic-$sigma") | $(won_seconds "classic-$sigma") |"
done
echo
echo "### God-slaying runs on fresh data, σ 90 ms, $runs runs a row"
echo
echo "| scene | result |"
echo "|---|---|"
for scene in GodGame GodGameExam GodGameChildren; do
    echo "| $scene | $(cat "$work/god-$scene") |"
done
echo
echo "### Endless run, σ 50 ms, 300 runs in a row in one data folder"
echo
cat "$work/endless-in-a-row"
for profile in new keen; do
    for seed in 1 2; do
        echo
        echo "### Simulator: profile $profile, seed $seed"
        echo
        sed -n '1p' "$work/sim-$profile-$seed"
        echo
        sed -n '2p' "$work/sim-$profile-$seed" | sed 's/^/| /; s/$/ |/'
        sed -n '2p' "$work/sim-$profile-$seed" | sed 's/[^|]*/---/g; s/^/|/; s/$/|/'
        grep '^[0-9]* |' "$work/sim-$profile-$seed" | sed 's/^/| /; s/$/ |/'
        echo
        grep -v '^[0-9]* |' "$work/sim-$profile-$seed" | sed '1,2d; s/^/- /'
    done
done
