#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
echo "== Configuring and building (Release)"
cmake --preset release >/dev/null
cmake --build --preset release
echo "== Running the tests"
ctest --preset release
