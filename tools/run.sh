#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on the user's display
# (or on a private Xvfb display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
BUILD_DIR=${ZOR_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash tools/run-session.sh "$BUILD_DIR"
fi
exec bash tools/run-session.sh "$BUILD_DIR"
