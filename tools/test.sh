#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the kept
# fuzz corpora are replayed first (clang build in build-fuzz), then the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/fuzz-replay.sh
bash tools/build.sh
cd "${ZOR_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" --timeout 600
