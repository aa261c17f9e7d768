#!/usr/bin/env bash
# The game server's load benchmark, side by side with Redis's own limit on the same Redis.
# Starts a throw-away Redis (or, with CLUSTER=1, a Redis Cluster of three masters and three
# replicas) and INSTANCES forkway-servers on free loopback ports, the servers pinned to
# SERVER_CORES and Redis to REDIS_CORES (both default 0,1: two cores for all of it), signs up the
# simulated players, runs redis-benchmark for ZADD and ZREVRANGE (no pipelining) and then
# forkway_load (pinned to LOAD_CORES) with its connections spread over the instances, prints the
# rates, the latencies and the CPU each side spent per call, and stops everything it started.
#   bench/load/run.sh [SECONDS] [CONNECTIONS] [RATE]     e.g. bench/load/run.sh 10 1000 20000
#   INSTANCES=4 SERVER_CORES=4-7 REDIS_CORES=8,9 CLUSTER=1 bench/load/run.sh 8 1000 0
# SERVER_BINARY runs another build of the server, SERVER_ARGS adds options (--wait-replicas 0).
# The servers run at SERVER_NICE (default 10) so that Redis, sharing their cores, is never kept
# waiting behind them: every call waits on Redis, and a preempted Redis holds up all of them.
# LOAD_THREADS (default 2) sets the load client's threads.
# The load client's posts carry no replay, so the verified top is off here (--verified-top 0):
# a post takes the post script as before, and verification has its own bench/load/verify.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
seconds=${1:-10}
connections=${2:-1000}
rate=${3:-20000}
server_cores=${SERVER_CORES:-0,1}
redis_cores=${REDIS_CORES:-$server_cores}
load_cores=${LOAD_CORES:-2,3}
instances=${INSTANCES:-1}
cluster=${CLUSTER:-0}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# A port whose cluster bus port (10000 above) is free too.
free_cluster_port() {
  python3 -c '
import socket
while True:
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close()
    if p + 10000 > 65535: continue
    try:
        b = socket.socket(); b.bind(("127.0.0.1", p + 10000)); b.close(); print(p); break
    except OSError: pass'
}
dir=$(mktemp -d)
redis_pids=(); server_pids=()
cleanup() {
  for pid in "${server_pids[@]}" "${redis_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT

start_redis() {  # PORT [ARGS…]
  local port=$1; shift
  mkdir -p "$dir/$port"
  taskset -c "$redis_cores" redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no \
    --dir "$dir/$port" --maxclients 20000 "$@" >"$dir/$port/redis.log" 2>&1 &
  redis_pids+=($!)
  for _ in $(seq 100); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.05; done
}

if [ "$cluster" = 1 ]; then
  nodes=()
  for _ in 1 2 3 4 5 6; do
    port=$(free_cluster_port)
    start_redis "$port" --cluster-enabled yes --cluster-config-file nodes.conf --cluster-node-timeout 2000
    nodes+=("127.0.0.1:$port")
  done
  redis-cli --cluster create "${nodes[@]}" --cluster-replicas 1 --cluster-yes >"$dir/create.log"
  redis_port=${nodes[0]#127.0.0.1:}
  for node in "${nodes[@]}"; do  # every node agrees: slots covered, three replicas in sync
    for _ in $(seq 400); do
      redis-cli -p "${node#127.0.0.1:}" cluster info | grep -q cluster_state:ok &&
        [ "$(redis-cli -p "${node#127.0.0.1:}" cluster nodes | grep -c slave)" = 3 ] && break
      sleep 0.05
    done
  done
  for _ in $(seq 400); do [ "$(for n in "${nodes[@]}"; do redis-cli -p "${n#127.0.0.1:}" info replication; done | grep -c master_link_status:up)" = 3 ] && break; sleep 0.05; done
  cluster_args=(--redis-cluster); bench_args=(--cluster)
  bench_key='board:{tag}'  # redis-benchmark puts a tag of each master's slots in its place
else
  redis_port=$(free_port)
  start_redis "$redis_port"
  cluster_args=(); bench_args=()
  bench_key='board:{Bench}'
fi

ports=""
for _ in $(seq "$instances"); do
  server_port=$(free_port)
  taskset -c "$server_cores" nice -n "${SERVER_NICE:-10}" "${SERVER_BINARY:-$build/server/forkway-server}" --redis "redis://127.0.0.1:$redis_port" "${cluster_args[@]}" \
    --listen "127.0.0.1:$server_port" --threads "${SERVER_THREADS:-2}" --player-rate 1000000 --address-rate 1000000 --verified-top 0 ${SERVER_ARGS:-} \
    >"$dir/server-$server_port.log" 2>&1 &
  server_pids+=($!)
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$server_port/v1/health" >/dev/null 2>&1 && break; sleep 0.05; done
  ports=${ports:+$ports,}$server_port
done

ulimit -n 65536 2>/dev/null || true
echo "== Redis's own rate on the same Redis (redis-benchmark, 50 clients, no pipelining)"
taskset -c "$load_cores" redis-benchmark "${bench_args[@]}" -p "$redis_port" -c 50 -n 200000 -r 1000 -q ZADD "$bench_key" __rand_int__ member:__rand_int__ | tr "\r" "\n" | grep "requests per second"
taskset -c "$load_cores" redis-benchmark "${bench_args[@]}" -p "$redis_port" -c 50 -n 200000 -q ZREVRANGE "$bench_key" 0 19 WITHSCORES | tr "\r" "\n" | grep "requests per second"

# CPU seconds (user + system) processes have used so far, from /proc.
cpu_seconds() { for pid in "$@"; do cat "/proc/$pid/stat"; done | awk -v tick="$(getconf CLK_TCK)" '{ t += $14 + $15 } END { printf "%.3f", t / tick }'; }
calls_answered() {
  local total=0 port
  for port in ${ports//,/ }; do
    total=$((total + $(curl -sf "http://127.0.0.1:$port/metrics" | awk '$1 == "forkway_call_duration_seconds_count" { print $2 }' || echo 0)))
  done
  echo "$total"
}
echo "== forkway-server: $instances instance(s)$([ "$cluster" = 1 ] && echo ' on a 3+3 Redis Cluster'), $connections connections, mixed: ${POST_PERCENT:-30}% posts, the rest top 20 and own rank"
server_cpu0=$(cpu_seconds "${server_pids[@]}"); redis_cpu0=$(cpu_seconds "${redis_pids[@]}"); calls0=$(calls_answered)
taskset -c "$load_cores" "$build/bench/forkway_load" --port "$ports" --players 1000 --connections "$connections" \
  --seconds "$seconds" --rate "$rate" --threads "${LOAD_THREADS:-2}" --post-percent "${POST_PERCENT:-30}"
server_cpu1=$(cpu_seconds "${server_pids[@]}"); redis_cpu1=$(cpu_seconds "${redis_pids[@]}"); calls1=$(calls_answered)
awk -v s0="$server_cpu0" -v s1="$server_cpu1" -v r0="$redis_cpu0" -v r1="$redis_cpu1" -v c0="$calls0" -v c1="$calls1" -v k="$instances" 'BEGIN {
  n = c1 - c0 - k
  if (n < 1) { printf "CPU: server %.2f s, Redis %.2f s (no /metrics to count the calls)\n", s1 - s0, r1 - r0; exit }
  printf "CPU per call (sign-up included): server %.1f us, Redis %.1f us, over %d calls\n", (s1 - s0) * 1e6 / n, (r1 - r0) * 1e6 / n, n }'
