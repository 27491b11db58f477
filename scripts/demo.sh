#!/usr/bin/env bash
# Builds Tarnex and runs the demo host, a log browser over a sample SQLite database in its demo folder
# ($TARNEX_DEMO_DIR, default ~/.local/share/tarnex-demo). Extra arguments go to the demo: the query opened at
# start, for example "showAcc 19" or "showDate" (default "showComplex YWRZ").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TARNEX_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarnex-demo
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display to show the window on; run it on a desktop, or under a virtual one:" >&2
  echo "      xvfb-run -a bash scripts/demo.sh $*" >&2
  exit 1
fi
exec "$build/demo/tarnex-demo" "$@"
