#!/usr/bin/env bash
# Sets up the machine and builds the default preset. Used by play.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset default >/dev/null
if ! cmake --build --preset default -j "$jobs"; then
    # The compiler cache serves objects compiled in other folders; should one of them ever not fit
    # this tree, a build from scratch without the cache settles it (a real compile error fails again).
    command -v ccache >/dev/null 2>&1 || exit 1
    echo "build: the build failed with the compiler cache; building again from scratch without it" >&2
    CCACHE_DISABLE=1 cmake --build --preset default -j "$jobs" --clean-first
fi
