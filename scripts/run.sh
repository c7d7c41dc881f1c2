#!/usr/bin/env bash
# Builds the program and runs it from the repository's top folder, where the sample
# Stamp.bmp lies.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
echo "== Configuring and building (Release)"
cmake --preset release >/dev/null
cmake --build --preset release

echo "== Running taxprint"
exec ./build/release/app/taxprint "$@"
