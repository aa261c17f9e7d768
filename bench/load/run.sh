#!/usr/bin/env bash
# The game server's load benchmark, side by side with Redis's own limit on the same Redis.
# Starts a throw-away Redis and forkway-server on free loopback ports (pinned together to
# SERVER_CORES, two cores by default), signs up the simulated players, runs redis-benchmark for
# ZADD and ZREVRANGE (no pipelining) and then forkway_load (pinned to LOAD_CORES), prints both
# and stops everything it started.
#   bench/load/run.sh [SECONDS] [CONNECTIONS] [RATE]     e.g. bench/load/run.sh 10 1000 20000
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
seconds=${1:-10}
connections=${2:-1000}
rate=${3:-20000}
server_cores=${SERVER_CORES:-0,1}
load_cores=${LOAD_CORES:-2,3}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
dir=$(mktemp -d)
redis_pid=""; server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$redis_pid" ] && kill "$redis_pid" 2>/dev/null && wait "$redis_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

redis_port=$(free_port)
taskset -c "$server_cores" redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no \
  --dir "$dir" --maxclients 20000 >"$dir/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done

server_port=$(free_port)
taskset -c "$server_cores" "${SERVER_BINARY:-$build/server/forkway-server}" --redis "redis://127.0.0.1:$redis_port" \
  --listen "127.0.0.1:$server_port" --threads "${SERVER_THREADS:-2}" --player-rate 1000000 --address-rate 1000000 \
  >"$dir/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$server_port/v1/health" >/dev/null 2>&1 && break; sleep 0.05; done

ulimit -n 65536 2>/dev/null || true
echo "== Redis's own rate on the same Redis (redis-benchmark, 50 clients, no pipelining)"
taskset -c "$load_cores" redis-benchmark -p "$redis_port" -c 50 -n 200000 -r 1000 -q ZADD 'board:{Bench}' __rand_int__ member:__rand_int__ | tr "\r" "\n" | grep "requests per second"
taskset -c "$load_cores" redis-benchmark -p "$redis_port" -c 50 -n 200000 -q ZREVRANGE 'board:{Bench}' 0 19 WITHSCORES | tr "\r" "\n" | grep "requests per second"
# CPU seconds (user + system) a process has used so far, from /proc.
cpu_seconds() { awk -v tick="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / tick }' "/proc/$1/stat"; }
calls_answered() { curl -sf "http://127.0.0.1:$server_port/metrics" | awk '$1 == "forkway_call_duration_seconds_count" { print $2 }'; }
echo "== forkway-server ($connections connections, mixed: 30% posts, 35% top 20, 35% own rank)"
server_cpu0=$(cpu_seconds "$server_pid"); redis_cpu0=$(cpu_seconds "$redis_pid"); calls0=$(calls_answered)
taskset -c "$load_cores" "$build/bench/forkway_load" --port "$server_port" --players 1000 --connections "$connections" \
  --seconds "$seconds" --rate "$rate" --threads 2 --post-percent "${POST_PERCENT:-30}"
server_cpu1=$(cpu_seconds "$server_pid"); redis_cpu1=$(cpu_seconds "$redis_pid"); calls1=$(calls_answered)
awk -v s0="$server_cpu0" -v s1="$server_cpu1" -v r0="$redis_cpu0" -v r1="$redis_cpu1" -v c0="$calls0" -v c1="$calls1" 'BEGIN {
  n = c1 - c0 - 1
  if (n < 1) { printf "CPU: server %.2f s, Redis %.2f s (no /metrics to count the calls)\n", s1 - s0, r1 - r0; exit }
  printf "CPU per call (sign-up included): server %.1f us, Redis %.1f us, over %d calls\n", (s1 - s0) * 1e6 / n, (r1 - r0) * 1e6 / n, n }'
