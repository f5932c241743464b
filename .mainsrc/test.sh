#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j"$(nproc)"
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)") | tee "$root/build/ctest.log"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (with
# LeakSanitizer); the first report of any of them fails its test. Unoptimised, as
# GCC warns falsely about library code once it optimises instrumented code.
cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
  -DRADIOLA_SANITIZE=ON -DRADIOLA_BENCH=OFF >/dev/null
cmake --build "$root/build-sanitize" -j"$(nproc)"
(cd "$root/build-sanitize" &&
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
  ctest --output-on-failure -j"$(nproc)") | tee "$root/build-sanitize/ctest.log"

# Every fuzz target for a bounded time (scripts/fuzz.sh SECONDS to fuzz longer).
mkdir -p "$root/build-fuzz"
"$root/scripts/fuzz.sh" 30 | tee "$root/build-fuzz/summary.log"

# One closing line for all three stages (each stage above stops the script on a failure).
count() { grep -o 'out of [0-9]*' "$1" | tail -1 | grep -o '[0-9]*'; }
fuzzed=$(grep -c '^fuzz .*: Done' "$root/build-fuzz/summary.log" || true)
echo "$(( $(count "$root/build/ctest.log") + $(count "$root/build-sanitize/ctest.log") + fuzzed )) passed, 0 failed"
