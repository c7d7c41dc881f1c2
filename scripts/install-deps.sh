#!/usr/bin/env bash
# Installs, through apt, the Debian packages that this machine lacks for one purpose:
#   install-deps.sh run    building and running the program
#   install-deps.sh test   that, plus the test suite, the benchmarks, the sanitizers and fuzzing
# Safe to run again: it installs nothing that is already there.
set -euo pipefail

run_packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libcups2-dev rapidjson-dev
  # the Korean texts: lupdate and lrelease, their CMake functions, and Qt's own Korean texts
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # the Korean faces the invoice is printed in
  fonts-naver-d2coding fonts-nanum fontconfig
)
test_packages=(
  # GoogleTest, Google Benchmark, a private print server, tools that read the printed PDF
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  cups cups-client cups-bsd poppler-utils
  # a PDF/A validator (Apache PDFBox's Preflight) and the Java it runs on
  libpdfbox2-java default-jre-headless libactivation-java libjaxb-api-java
  # sanitizers and fuzzing
  clang-14 libclang-rt-14-dev
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "== All needed packages are installed."
  exit 0
fi

echo "== Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root, or install sudo, to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -q
# Set after sudo: sudo's env_reset would drop it from the caller's environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
