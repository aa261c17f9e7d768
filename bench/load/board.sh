#!/usr/bin/env bash
# A board of a million players through the server's HTTP API, beside the same Redis commands in
# redis-benchmark. Starts a throw-away Redis and forkway-server pinned together to SERVER_CORES,
# seeds board:{Score} with its nickname and member hashes and order counter: PLAYERS players in
# the server's own key layout,
# signs up 100 players of its own who post a score each (so they have a rank among the million),
# then times 1,000 top-20 reads and 1,000 own-rank reads on one connection, one after the other
# (p50, p99), and redis-benchmark's ZREVRANGE 0 19 WITHSCORES and ZREVRANK on the same board.
#   bench/load/board.sh [PLAYERS]     e.g. bench/load/board.sh 1000000
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
players=${1:-1000000}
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
taskset -c "$server_cores" redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --dir "$dir" >"$dir/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done

echo "== seeding $players players into board:{Score} and board:{Score}:names"
python3 - "$players" <<'PY' | redis-cli -p "$redis_port" --pipe | tail -1
import random, sys
players = int(sys.argv[1])
rng = random.Random(22)
out = sys.stdout.buffer
def command(*args):
    parts = [b"*%d\r\n" % len(args)]
    for a in args:
        a = a if isinstance(a, bytes) else str(a).encode()
        parts.append(b"$%d\r\n%s\r\n" % (len(a), a))
    out.write(b"".join(parts))
# As the server posts them: the member is the player behind a 15-digit order text (counting down
# on a board read highest first, so that among equal values the first to reach one ranks first)
# and the value's text, written as the server writes it (%.17g): ORDER=VALUE:PLAYER.
for start in range(0, players, 1000):
    batch = range(start, min(start + 1000, players))
    zadd = ["ZADD", "board:{Score}"]
    names = ["HSET", "board:{Score}:names"]
    members = ["HSET", "board:{Score}:members"]
    for i in batch:
        pid = "%032x" % (i * 2654435761 % (1 << 128))
        value = "%.17g" % rng.randint(1, 100000000)
        member = "%015d=%s:%s" % (999999999999999 - (i + 1), value, pid)
        zadd += [value, member]
        names += [pid, "玩家%06X" % rng.randrange(1 << 24)]
        members += [pid, member]
    command(*zadd)
    command(*names)
    command(*members)
command("SET", "board:{Score}:order", str(players))
PY
redis-cli -p "$redis_port" zcard 'board:{Score}'

server_port=$(free_port)
taskset -c "$server_cores" "${SERVER_BINARY:-$build/server/forkway-server}" --redis "redis://127.0.0.1:$redis_port" \
  --listen "127.0.0.1:$server_port" --threads 2 --player-rate 1000000 --address-rate 1000000 >"$dir/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$server_port/v1/health" >/dev/null 2>&1 && break; sleep 0.05; done

load() { taskset -c "$load_cores" "$build/bench/forkway_load" --port "$server_port" --players 100 --connections 1 --threads 1 --seed-posts --seconds 60 "$@"; }
echo "== through the server, one connection, 1,000 calls each"
for only in top me; do
  echo "-- $only"
  load --only "$only" --requests 1000 | head -1
done
member=$(redis-cli -p "$redis_port" zrevrange 'board:{Score}' 500000 500000)
echo "== redis-benchmark on the same Redis, one client, 10,000 calls each"
for args in "ZREVRANGE board:{Score} 0 19 WITHSCORES" "ZREVRANK board:{Score} $member"; do
  echo "-- $args"
  # shellcheck disable=SC2086
  taskset -c "$load_cores" redis-benchmark -p "$redis_port" -c 1 -n 10000 $args | tr "\r" "\n" | grep -A2 "latency summary" | tail -1 \
    | awk '{ printf "avg %s ms, p50 %s ms, p95 %s ms, p99 %s ms, max %s ms\n", $1, $3, $4, $5, $6 }'
done
