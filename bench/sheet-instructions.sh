#!/bin/bash
# Instructions per added sheet of a many-invoice job into a PDF file, counted by callgrind: the
# program prints files of FEW and MANY invoices (examples/make-many.py), and the difference of
# the two counts over the difference of the sheets leaves start-up and reading aside.
# Usage: bash bench/sheet-instructions.sh [BUILD_DIR] [FEW] [MANY]   (default build/release 20 120)
set -euo pipefail
build=${1:-build/release}
few=${2:-20}
many=${3:-120}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {
  python3 "$here/examples/make-many.py" "$1" >"$out/many-$1.json"
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$1" \
    "$build/app/taxprint" --print "$out/many-$1.json" --pdf "$out/job-$1.pdf" >/dev/null 2>"$out/log.$1" ||
    { cat "$out/log.$1" >&2; exit 1; }
  grep -E '^summary:' "$out/callgrind.$1" | awk '{print $2}'
}
a=$(count "$few")
b=$(count "$many")
awk -v a="$a" -v b="$b" -v f="$few" -v m="$many" 'BEGIN {
  printf "%d invoices %.1f M, %d invoices %.1f M instructions: %.2f M per added sheet\n", f, a / 1e6, m, b / 1e6, (b - a) / (m - f) / 1e6 }'
