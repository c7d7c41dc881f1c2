#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the normal build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a minute of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

echo "== Configuring and building (Release)"
cmake --preset release >/dev/null
cmake --build --preset release
echo "== Running the tests"
ctest --preset release

echo "== Configuring and building with the sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan
echo "== Running the tests under the sanitizers"
ctest --preset asan

bash scripts/fuzz.sh 60
