#!/bin/bash
# Prints the same three jobs with two builds and compares what they print: every page
# rasterised at 600 dpi by pdftoppm, pixel for pixel, and the texts pdftotext reads from them.
# The jobs: the window's sample job, examples/three-invoices.json, and an invoice whose
# business type and address are too wide for their boxes, so that they are fitted.
# Usage: bash bench/compare-pages.sh BUILD_A BUILD_B   (e.g. build/release /tmp/main-build)
set -euo pipefail
a=$(cd "$1" && pwd)
b=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 - "$here/examples/sample.json" "$out/fitted.json" <<'PY'
import json, sys
top = json.load(open(sys.argv[1], encoding="utf-8"))
invoice = top["invoices"][0]
invoice["supplier"]["registration"] = "111-11-11119"
invoice["supplier"]["business_type"] = "정보통신업,도매및소매업,서비스업"
invoice["buyer"]["address"] = "서울특별시 강남구 테헤란로 123 가나다빌딩 열두번째층 1203호 공급받는회사 본사"
top["invoices"] = [invoice]
top["stamp"] = sys.argv[1].rsplit("/", 2)[0] + "/Stamp.bmp"
json.dump(top, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
cp "$here/Stamp.bmp" "$out/"
status=0
for build in a b; do
  dir=${!build}
  mkdir -p "$out/$build"
  (cd "$out" && "$dir/bench/sample_job_pdf" "$out/$build/sample.pdf" 2>/dev/null)
  "$dir/app/taxprint" --print "$here/examples/three-invoices.json" --pdf "$out/$build/three.pdf" >/dev/null 2>&1
  "$dir/app/taxprint" --print "$out/fitted.json" --pdf "$out/$build/fitted.pdf" >/dev/null 2>&1
done
for job in sample three fitted; do
  pages=0
  differing=0
  for build in a b; do
    pdftoppm -r 600 "$out/$build/$job.pdf" "$out/$build/$job"
    pdftotext -layout "$out/$build/$job.pdf" "$out/$build/$job.txt"
  done
  for page in "$out"/a/"$job"-*.ppm; do
    pages=$((pages + 1))
    cmp -s "$page" "$out/b/$(basename "$page")" || differing=$((differing + 1))
  done
  [ "$(ls "$out"/b/"$job"-*.ppm | wc -l)" -eq "$pages" ] || differing=$((differing + 1))
  texts=same
  cmp -s "$out/a/$job.txt" "$out/b/$job.txt" || texts=different
  printf '%-7s %d pages, %d differing at 600 dpi; texts %s; PDF bytes %d and %d\n' "$job" "$pages" "$differing" "$texts" \
    "$(stat -c %s "$out/a/$job.pdf")" "$(stat -c %s "$out/b/$job.pdf")"
  [ "$differing" -eq 0 ] && [ "$texts" = same ] || status=1
done
exit $status
