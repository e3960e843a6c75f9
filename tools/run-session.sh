#!/usr/bin/env bash
# Starts the programs of one session. Until the local development service is
# part of the build, the classroom starts on its own with a sample start
# parameter: it shows its window and writes its log under
# $HOME/zor_kx_student/logs/main/ (it cannot enter a room without a service).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/app"
if [ ! -x "$APP/ZorLiveRoomStu" ]; then
  echo "ZorLiveRoomStu is not built yet" >&2
  exit 1
fi
PARAM_FILE=${ZOR_START_PARAMETER:-"$ROOT/resources/classroom/sample-start-parameter.json"}
PARAM="$(tr -d '\n' < "$PARAM_FILE")"
echo "run-session: starting ZorLiveRoomStu with $PARAM_FILE"
echo "run-session: classroom log folder $HOME/zor_kx_student/logs/main"
exec "$APP/ZorLiveRoomStu" "$PARAM"
