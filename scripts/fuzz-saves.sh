#!/usr/bin/env bash
# Fuzzes the save documents under AddressSanitizer and UndefinedBehaviorSanitizer: many rounds
# of mutated defaults and tables played through every scene, and of games killed at a random
# disk step and started again (tests/app/SaveFuzzTest.cpp); then every act that writes several
# documents killed at each of its disk steps (tests/economy/KillTest.cpp) and the store's own
# commit cut at each step (tests/foundation/SaveStoreTest.cpp). Any sanitizer report stops the
# run and fails it. See docs/fuzzing.md.
#
#   scripts/fuzz-saves.sh [ROUNDS [SEED]]     defaults: 300 rounds, seed 20261225
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-300}"
seed="${2:-20261225}"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs" --target tests_app tests_economy tests_foundation

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export FORKWAY_RESOURCES="$PWD/resources"
export FORKWAY_FUZZ_ROUNDS="$rounds" FORKWAY_FUZZ_SEED="$seed"
echo "fuzz-saves: $rounds rounds from seed $seed under the sanitizers"
./build/debug/tests/tests_app --gtest_filter='SaveFuzz.*:TableFuzz.*:TemplateFuzz.*:HostileFields.*'
echo "fuzz-saves: every multi-document act killed at each disk step"
./build/debug/tests/tests_economy --gtest_filter='Acts/KillTest.*'
./build/debug/tests/tests_foundation --gtest_filter='SaveTransactionTest.*:SaveStoreTest.ARefused*'
