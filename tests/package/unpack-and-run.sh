#!/usr/bin/env bash
# Builds the two .deb packages from this build, unpacks each into a temporary root and runs what
# a player and an operator would run from there: the game headless (finding its resources with no
# --resources) and the server against a Redis of its own on a free loopback port.
# Usage: unpack-and-run.sh BUILD_DIR REDIS_SERVER
set -euo pipefail
build=$1
redis_server=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/forkway-package-test.XXXXXX")
redis_pid=""
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "$redis_pid" ] && kill "$redis_pid" 2>/dev/null && wait "$redis_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
game_deb=$(ls "$work"/out/forkway_*.deb)
server_deb=$(ls "$work"/out/forkway-server_*.deb)

# What apt would pull in on a fresh machine.
depends=$(dpkg-deb -f "$game_deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libpugixml1v5 libsqlite3-0 fonts-wqy-microhei; do
    [[ "$depends" == *"$needed"* ]] || fail "forkway does not depend on $needed: $depends"
done
[[ "$(dpkg-deb -f "$server_deb" Depends)" == *libhiredis* ]] || fail "forkway-server does not depend on libhiredis"

root="$work/root"
dpkg-deb -x "$game_deb" "$root"
dpkg-deb -x "$server_deb" "$root"
for file in usr/games/forkway usr/games/forkway-verifier usr/share/forkway/resources/Scenes/StartGameScene.xml \
            usr/share/applications/org.forkway.Forkway.desktop usr/share/metainfo/org.forkway.Forkway.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/org.forkway.Forkway.svg usr/share/man/man6/forkway.6.gz \
            usr/bin/forkway-server usr/lib/systemd/system/forkway-server.service etc/default/forkway-server \
            usr/share/man/man8/forkway-server.8.gz; do
    [ -e "$root/$file" ] || fail "the packages do not install $file"
done
[ "$(stat -c %a "$root/etc/default/forkway-server")" = 600 ] || fail "the server's settings file is readable by others"

# The game, from the unpacked root: a classic run starts and its clock runs.
game_out=$(printf 'load ClassicGame\nstep 60 0.02\nautoplay 3\n' |
    "$root/usr/games/forkway" --headless --skip-login --data-dir "$work/data" --script - 2>&1) || true
echo "$game_out"
[[ "$game_out" == *"loaded ClassicGame"* ]] || fail "the unpacked game did not load its run scene"
[[ "$game_out" != *"error:"* ]] || fail "the unpacked game printed an error"

# The server, from the unpacked root, with its settings from the environment as the unit gives them.
for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    "$redis_server" --port "$port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work" >"$work/redis.log" 2>&1 &
    redis_pid=$!
    # Ours only when it says so: a port held by another program (another test's server) answers
    # a connection too, and this Redis then fails to bind and exits.
    for _ in $(seq 1 300); do
        kill -0 "$redis_pid" 2>/dev/null || break
        if grep -q "Ready to accept connections" "$work/redis.log"; then break 2; fi
        sleep 0.1
    done
    kill "$redis_pid" 2>/dev/null; wait "$redis_pid" 2>/dev/null || true; redis_pid=""
done
[ -n "$redis_pid" ] || fail "no Redis could be started"
FORKWAY_SERVER_REDIS="redis://127.0.0.1:$port" FORKWAY_SERVER_LISTEN="127.0.0.1:0" FORKWAY_SERVER_THREADS=1 \
    "$root/usr/bin/forkway-server" >"$work/server.log" 2>&1 &
server_pid=$!
server_port=""
for _ in $(seq 1 300); do
    server_port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
    [ -n "$server_port" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$server_port" ] || { cat "$work/server.log"; fail "the unpacked server did not start"; }
exec 3<>"/dev/tcp/127.0.0.1/$server_port"
printf 'POST /v1/accounts HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 27\r\nConnection: close\r\n\r\n{"nickname":"package-test"}' >&3
answer=$(timeout 30 cat <&3) || true
exec 3<&-
echo "$answer" | head -n 1
[[ "$answer" == "HTTP/1.1 201"* && "$answer" == *'"token"'* ]] || { echo "$answer"; fail "the unpacked server did not make an account in Redis"; }
echo "unpacked packages: the game and the server ran from $root"
