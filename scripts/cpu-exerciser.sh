#!/bin/bash
# Runs the 8080 instruction exerciser (8080EXM.COM, some 2.9 billion instructions)
# in the 8080 model and checks that every one of its 25 groups passes with the CRC
# its source lists. Too long for every run of the suite; run it after changing the
# processor core.
#   scripts/cpu-exerciser.sh [BUILD_DIR]       (default: build)
# The diagnostics are read from ../shared/cpu_tests beside the source tree, or
# from the folder RADIOLA_CPU_TESTS names.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -d "$build" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j6 --target radiola_core_tests
exec "$build/tests/radiola_core_tests" --gtest_also_run_disabled_tests \
  --gtest_filter='CpuDiagnostics.DISABLED_ExerciserPassesEveryGroup'
