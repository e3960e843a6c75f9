#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on the user's display
# (or on a private Xvfb display when there is none). The exit status is the
# session's (tools/run-session.sh): 0 when the lesson ran to its end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
BUILD_DIR=${ZOR_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Nobody sees a private display: the session ends by itself after class over.
  echo "run: no display given; running on a private Xvfb display until the lesson is over"
  export ZOR_RUN_PRIVATE_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash tools/run-session.sh "$BUILD_DIR"
fi
exec bash tools/run-session.sh "$BUILD_DIR"
