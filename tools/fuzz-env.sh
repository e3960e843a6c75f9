#!/usr/bin/env bash
# The sanitizer options of the fuzz runs (tools/fuzz-run.sh) and of the
# corpus replays (fuzz/CMakeLists.txt), kept in one place. A caller's own
# ASAN_OPTIONS / LSAN_OPTIONS / UBSAN_OPTIONS are kept and come after these,
# so they add to them and win where they set the same option.
#
#   source tools/fuzz-env.sh             sets them in the calling script
#   tools/fuzz-env.sh <program> [args]   runs the program with them

_fuzz_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Leak checking stays on. Qt is built without frame pointers, so only the slow
# unwinder reaches the one suppressed frame (see tools/fuzz-lsan.supp).
export LSAN_OPTIONS="fast_unwind_on_malloc=0:suppressions=$_fuzz_tools/fuzz-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# An allocation the sanitizer cannot serve (a header declaring 3e18 bytes)
# fails as it would in a normal build, so the code's own refusal is what runs.
export ASAN_OPTIONS="allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Suppressions match function names, so the frames must be symbolized: the
# symbolizer of the clang the targets are built with, unless one is set.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
unset _fuzz_tools

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  exec "${@:?usage: tools/fuzz-env.sh <program> [arguments...]}"
fi
