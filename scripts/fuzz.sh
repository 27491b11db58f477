#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every target at once for SECONDS each (default 60), starting from the seed corpus in tests/fuzz/corpus.
# New inputs go to build-fuzz/corpus (kept between runs), a failing input to build-fuzz/artifacts. Exits
# non-zero when any target finds a failure.
#   bash scripts/fuzz.sh            # the CI run, about a minute
#   bash scripts/fuzz.sh 3600       # a long run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${TARNEX_FUZZ_BUILD:-build-fuzz}
bash scripts/setup.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_FUZZ=ON \
    -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_DEMO=OFF -DTARNEX_BUILD_BENCH=OFF >/dev/null
fi
targets=$(cd tests/fuzz && ls *.cpp | sed 's/\.cpp$//')
cmake --build "$build" -j"$(nproc)" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in $targets; do
  mkdir -p "$build/corpus/$t"
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "tests/fuzz/corpus/$t" \
    >"$build/logs/$t.log" 2>&1 &
  pids+=("$!")
done
failed=0
i=0
for t in $targets; do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "fuzz: $t FAILED; its log:"
    grep -v '^#[0-9]' "$build/logs/$t.log" | tail -40
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$build/logs/$t.log" | tail -1 | grep -o '[0-9]*' || echo '?')
  echo "fuzz: $t: $runs executions, coverage $cov edges"
  i=$((i + 1))
done
exit $failed
