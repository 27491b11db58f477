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
  # Nobody could answer the dialog here: the demo confirms it by itself, answers every message box with its
  # default button, ends within its time limit and leaves pictures named after the query.
  echo "demo: no display; running headless, the dialog confirmed as it stands (on a desktop the window stays open)"
  exec env QT_QPA_PLATFORM=offscreen "$build/demo/tarnex-demo" --screenshot "$PWD/$build/demo" "$@"
fi
exec "$build/demo/tarnex-demo" "$@"
