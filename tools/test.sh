#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
cd "${ZOR_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" --timeout 600
