#!/usr/bin/env bash
# Installs, through apt, whatever Debian packages the build, the program and the tests need and
# this machine lacks. Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libcups2-dev
  # the Korean faces the invoice is printed in
  fonts-naver-d2coding fonts-nanum fontconfig
  # tests: GoogleTest, a private print server, tools that read the printed PDF, a display
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  cups cups-client cups-bsd poppler-utils xvfb xauth
  # sanitizers and fuzzing
  clang-14 libclang-rt-14-dev
)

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
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
