#!/usr/bin/env bash
# Builds every fuzz target with clang and replays each kept corpus once (no
# fuzzing): a crash or leak that was found once stays found. Each replay test
# runs with the sanitizer options of tools/fuzz-run.sh (tools/fuzz-env.sh).
# Environment: ZOR_FUZZ_BUILD_DIR (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZOR_FUZZ_BUILD_DIR:-build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  gen=()
  if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
  CC=clang CXX=clang++ cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOR_FUZZ=ON -DZOR_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi
cmake --build "$build" --target fuzz_all -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
