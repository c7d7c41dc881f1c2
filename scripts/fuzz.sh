#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each for SECONDS (default 60) on a scratch copy
# of its seeds, then replays the inputs kept from earlier findings. Stops at the first finding.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

echo "== Configuring and building the fuzz targets (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bitmap" "$work/text"
cp ../shared/bmpsuite/g/*.bmp ../shared/bmpsuite/b/*.bmp Stamp.bmp "$work/bitmap/"
cp fuzz/corpus/text/* "$work/text/"

# The bitmap loader may rightly allocate its own bound (a 64 MiB image) and a little more for
# the decoder's buffers; a single allocation above this limit is a finding.
bitmap_flags=(-malloc_limit_mb=160 -max_len=300000)

run() {
  local target=$1 corpus=$2
  shift 2
  echo "== $target for $seconds s"
  ./build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" -print_final_stats=1 "$@" "$corpus" 2>"$work/$target.log" \
    || { tail -n 60 "$work/$target.log"; echo "== $target found a fault; the input is above" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$target.log" || true
  # The kept inputs are replayed with the same limits as the run itself.
  if compgen -G "fuzz/regressions/$target/*" >/dev/null; then
    echo "== $target replays fuzz/regressions/$target"
    ./build/fuzz/fuzz/"$target" -runs=1 -timeout=10 -rss_limit_mb=2048 "$@" fuzz/regressions/"$target"/* \
      2>"$work/$target.replay.log" \
      || { tail -n 60 "$work/$target.replay.log"; echo "== $target fails on a kept input; see above" >&2; exit 1; }
  fi
}
mkdir -p "$work/invoices" && cp examples/*.json examples/*.xml "$work/invoices/"
mkdir -p "$work/xml" && cp examples/*.xml tests/input/xml/*.xml "$work/xml/"

# Two targets at a time, one on each core, so that each still gets its SECONDS in half the
# wall time; what each printed is shown when it ends.
pair() {
  run "${first[@]}" >"$work/first.out" 2>&1 &
  local a=$!
  run "${second[@]}" >"$work/second.out" 2>&1 &
  local b=$!
  local failed=0
  wait "$a" || failed=1
  cat "$work/first.out"
  wait "$b" || failed=1
  cat "$work/second.out"
  [ "$failed" -eq 0 ] || exit 1
}
first=(BitmapFuzzer "$work/bitmap" "${bitmap_flags[@]}")
second=(TextHelpersFuzzer "$work/text")
pair
first=(InvoiceFileFuzzer "$work/invoices" -dict=fuzz/invoice.dict)
second=(XmlInvoiceFuzzer "$work/xml" -dict=fuzz/xml.dict)
pair
