#!/usr/bin/env bash
# A short fuzzing run of the chat line parser and frame assembler; new inputs
# land in the kept corpus. Usage: fuzz/irc/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${ZOR_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZOR_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j4 --target fuzz_ircline
"$BUILD"/app/fuzz_ircline -max_total_time="${1:-60}" -max_len=4096 fuzz/irc/corpus
