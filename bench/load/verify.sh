#!/usr/bin/env bash
# The verified boards under load: a throw-away Redis, forkway-server and VERIFIERS verifiers
# (two by default) on free loopback ports, then forkway_verify_load posting RATE top posts a
# second for SECONDS, each with a real god-run replay recorded here first. The board is emptied
# twice a second so that every post enters the top and must wait for a verifier. Prints how long
# posts waited for their verdicts and stops everything it started.
#   bench/load/verify.sh [SECONDS] [RATE]     e.g. bench/load/verify.sh 10 100
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
seconds=${1:-10}
rate=${2:-100}
verifiers=${VERIFIERS:-2}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT

# The replay: the bot's god-slaying run of seed 1.
printf 'load GodGame\nautoplay 1\nreplay save %s/run.fwr\n' "$dir" |
  "$build/app/forkway" --headless --script - --data-dir "$dir/device" --resources resources >"$dir/record.txt" 2>&1
kills=$(grep -o 'kills=[0-9]*' "$dir/record.txt" | head -1 | cut -d= -f2)
base64 -w0 "$dir/run.fwr" >"$dir/run.b64"

redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --dir "$dir" >"$dir/redis.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done

export FORKWAY_VERIFIER_KEY="bench-$RANDOM$RANDOM"
server_port=$(free_port)
"$build/server/forkway-server" --redis "redis://127.0.0.1:$redis_port" --listen "127.0.0.1:$server_port" --threads 2 \
  --player-rate 1000000 --address-rate 1000000 >"$dir/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$server_port/v1/health" >/dev/null 2>&1 && break; sleep 0.05; done

for i in $(seq "$verifiers"); do
  "$build/app/forkway-verifier" --redis "redis://127.0.0.1:$redis_port" --server "http://127.0.0.1:$server_port" \
    --name "bench-$i" --resources resources >"$dir/verifier-$i.log" 2>&1 &
  pids+=($!)
done
( for _ in $(seq $((seconds * 2 + 120))); do redis-cli -p "$redis_port" DEL 'board:{God}' >/dev/null; sleep 0.5; done ) &
pids+=($!)

echo "== $verifiers verifiers, $rate top posts a second for $seconds s (a god-slaying run of $kills kills)"
"$build/bench/forkway_verify_load" --port "$server_port" --replay-base64 "$dir/run.b64" --value "$kills" \
  --rate "$rate" --seconds "$seconds"
