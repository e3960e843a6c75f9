#!/usr/bin/env bash
# A short fuzzing run of the configuration reply reader; new inputs land in
# the kept corpus. Usage: fuzz/student_shell/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${ZOR_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZOR_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j4 --target fuzz_configreply
"$BUILD"/app/fuzz_configreply -max_total_time="${1:-60}" -max_len=4096 fuzz/student_shell/corpus
