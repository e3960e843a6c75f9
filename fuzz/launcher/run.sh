#!/usr/bin/env bash
# A short fuzzing run of bootrun's config.ini reader; new inputs land in the
# kept corpus. Usage: fuzz/launcher/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${ZOR_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZOR_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j4 --target fuzz_launcher_config
"$BUILD"/app/fuzz_launcher_config -max_total_time="${1:-60}" -max_len=1024 fuzz/launcher/corpus
