#!/usr/bin/env bash
# Builds Tarnex with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and runs every test
# headless. The MariaDB server the database tests need is started and stopped by the tests themselves.
# A skip the test programs do not expect fails the run; every skip the run had is listed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TARNEX_TEST_BUILD:-build-test}
jobs=${TARNEX_TEST_JOBS:-$(nproc)}
# The tests and the demo (whose tests run the demo program) are forced on: a reused build folder whose cache
# has them off would otherwise build and run nothing.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNEX_SANITIZE=ON -DTARNEX_WERROR=ON \
  -DTARNEX_BUILD_TESTS=ON -DTARNEX_BUILD_DEMO=ON >/dev/null
cmake --build "$build" -j"$jobs"
export QT_QPA_PLATFORM=offscreen
# CTest shows the output of failed tests only; the skips of passed ones are in its log of the whole run.
log="$build/Testing/Temporary/LastTest.log"
rm -f "$log"
status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs" "$@" || status=$?

if [ -f "$log" ]; then
  skips=$(grep -E '^(SKIPPED \((expected on this platform|unexpected)\)|SKIP   : )' "$log" | sort -u || true)
  if [ -n "$skips" ]; then
    echo "Skips of this run:"
    sed 's/^/  /' <<<"$skips"
  else
    echo "Skips of this run: none"
  fi
fi

# The fuzz targets, about a minute each, all at once (TARNEX_FUZZ_SECONDS; 0 leaves them out).
fuzz_seconds=${TARNEX_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" != 0 ]; then
  bash scripts/fuzz.sh "$fuzz_seconds" || status=1
fi
exit "$status"
