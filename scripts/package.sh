#!/usr/bin/env bash
# Builds the Debian packages libtarnex0 and libtarnex-dev (installing below /usr) into build-deb/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TARNEX_DEB_BUILD:-build-deb}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_DEMO=OFF -DTARNEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
ls "$build"/*.deb
