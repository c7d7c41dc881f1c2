#!/bin/bash
# Instructions of one print job against its floor, counted by callgrind (virtual machines
# often offer no hardware counters to perf). Runs JobAgainstItsFloor/few (one warm-up and four
# measured rounds of each) and prints the instructions per round and their ratio.
# Usage: bash bench/instructions.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rounds=5  # the warm-up and the four iterations of JobAgainstItsFloor/few
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
  "$build/bench/print_job_benchmark" --benchmark_filter='JobAgainstItsFloor/few' >/dev/null 2>"$out/log" ||
  { cat "$out/log" >&2; exit 1; }
callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.out" >"$out/annotated"
inclusive() { grep -E "[:)]$1\(" "$out/annotated" | head -1 | awk '{gsub(",", "", $1); print $1}'; }
job=$(inclusive TimedJob)
floor=$(inclusive TimedFloor)
awk -v j="$job" -v f="$floor" -v r="$rounds" 'BEGIN {
  printf "job   %.1f M instructions per job\nfloor %.1f M instructions per job\nratio %.3f\n", j / r / 1e6, f / r / 1e6, j / f }'
