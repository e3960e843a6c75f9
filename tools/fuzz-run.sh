#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time.
#
#   tools/fuzz-run.sh <target> [seconds]        (default 60 s)
#
# The target is defined under fuzz/<area>/; its kept seeds are
# fuzz/<area>/corpus/<target>/, or fuzz/<area>/corpus/ for an area with one
# target (read only). New inputs go to a work corpus in
# the fuzz build folder, findings to <build>/fuzz-artifacts/. The exit code is
# non-zero when the fuzzer found a crash, a leak or a timeout.
# Environment: ZOR_FUZZ_BUILD_DIR (default build-fuzz), ZOR_FUZZ_JOBS (default 4),
# ZOR_FUZZ_MAX_LEN (longest input, default 8192), ZOR_FUZZ_TIMEOUT (seconds one
# input may take before it is a finding, default 10; a low one makes slow,
# say quadratic, inputs findings), ZOR_FUZZ_ARGS (more libFuzzer flags, such as
# -len_control=0 to try long inputs from the start).
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: tools/fuzz-run.sh <target> [seconds]}
seconds=${2:-60}
build=${ZOR_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${ZOR_FUZZ_JOBS:-4}
max_len=${ZOR_FUZZ_MAX_LEN:-8192}
per_input=${ZOR_FUZZ_TIMEOUT:-10}
read -r -a extra <<< "${ZOR_FUZZ_ARGS:-}"

area_dir=$(grep -l -E "add_executable\(${target}[ )]" fuzz/*/CMakeLists.txt 2>/dev/null | head -n1 | xargs -r dirname)
if [ -z "$area_dir" ]; then
  echo "fuzz-run: no fuzz target named ${target} under fuzz/" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  gen=()
  if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
  CC=clang CXX=clang++ cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOR_FUZZ=ON -DZOR_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi
cmake --build "$build" --target "$target" -j "$jobs"

bin=$(find "$build" -type f -name "$target" -perm -u+x | head -n1)
seeds="$area_dir/corpus/$target"
if [ ! -d "$seeds" ]; then seeds="$area_dir/corpus"; fi
work="$build/fuzz-corpus/$target"
artifacts="$build/fuzz-artifacts"
mkdir -p "$work" "$artifacts"
dirs=("$work")
if [ -d "$seeds" ]; then dirs+=("$seeds"); fi

# Sanitizer options (leak checks with the Qt suppressions, oversized
# allocations failing), the same as the corpus replays'.
source tools/fuzz-env.sh

echo "fuzz-run: $target for ${seconds}s (corpus ${dirs[*]})"
# libFuzzer stops itself after max_total_time; the outer timeout only guards
# against a fuzzer that does not.
timeout --kill-after=10 $((seconds + 60)) "$bin" \
  -max_total_time="$seconds" -timeout="$per_input" -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
  -artifact_prefix="$artifacts/$target-" "${extra[@]}" "${dirs[@]}"
