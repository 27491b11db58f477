#!/usr/bin/env bash
# Builds Tarnex and runs its host program. Extra arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TARNEX_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
if [ $# -eq 0 ]; then set -- showComplex YWRZ; fi
exec "$build/tests/install-host/tarnex-host" "$@"
