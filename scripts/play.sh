#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: in a window when a display exists,
# otherwise as a headless demonstration run that prints what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
game=build/default/app/forkway
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
echo "play: no display found (DISPLAY is not set); running a headless demonstration instead"
exec "$game" --headless --demo "$@"
