#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++-14, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz and runs each for a bounded time; fails on any crash, leak, time-out
# or sanitizer report, leaving the input that caused it in build-fuzz/artifacts.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]   (default 30 s, all targets)
# New inputs a run finds are kept in build-fuzz/corpus/<target> and reused next time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRADIOLA_FUZZ=ON -DRADIOLA_TESTS=OFF -DRADIOLA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    [ "$name" = fuzz_common ] || targets+=("$name")
  done
fi

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
mkdir -p "$build/artifacts" "$build/logs"

run_target() {
  local name="$1" options=() status=0
  mkdir -p "$build/corpus/$name"
  [ -f "$root/fuzz/$name.options" ] && read -r -a options < "$root/fuzz/$name.options"
  [ -f "$root/fuzz/$name.dict" ] && options+=("-dict=$root/fuzz/$name.dict")
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$name-" "${options[@]}" \
    "$build/corpus/$name" "$root/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name: $(grep -o 'Done [0-9]* runs.*' "$build/logs/$name.log" | tail -1)"
  else
    echo "fuzz $name FAILED (status $status); the end of $build/logs/$name.log:"
    tail -60 "$build/logs/$name.log"
  fi
  return "$status"
}

# One target per core at a time.
slots="$(nproc)"
running=0
failed=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$slots" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
