#!/usr/bin/env bash
# Draws every screen offscreen into docs/screenshots (or the folder given), from a fresh data
# folder at a fixed date, with the console script scripts/screenshots.console. The run's own
# pictures (under way, won, lost, boxes, the advertisement) come from the render tests:
#   FORKWAY_WRITE_SCREENSHOTS=1 build/default/tests/tests_render
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
sed "s#OUT#$out#g" scripts/screenshots.console |
  build/default/app/forkway --headless --script - --data-dir "$data" --now "2026/1/5 9:00:00" 2>/dev/null | grep '^screenshot\|^error'
# The runs' own screens (the god and endless runs, the god result panel, the resume count).
sed "s#OUT#$out#g" scripts/screenshots-runs.console |
  build/default/app/forkway --headless --script - --data-dir "$(mktemp -d -p "$data")" --now "2026/1/5 9:00:00" 2>/dev/null | grep '^screenshot\|^error'
