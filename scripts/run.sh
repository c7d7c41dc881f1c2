#!/usr/bin/env bash
# Builds the program and starts it on your display, from the repository's top folder, where
# the sample Stamp.bmp lies. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
== There is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
   Run it on a virtual display instead (xvfb-run comes with the xvfb package):
       xvfb-run -a bash scripts/run.sh
MSG
  exit 1
fi

bash scripts/install-deps.sh run
echo "== Configuring and building the program"
cmake --preset program >/dev/null
cmake --build --preset program

echo "== Starting taxprint: a click on its button prints to the default print queue,"
echo "   or into a new PDF file in $(pwd) when there is no print queue."
exec ./build/program/app/taxprint "$@"
