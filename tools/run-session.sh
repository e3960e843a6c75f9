#!/usr/bin/env bash
# Starts the programs of one session against the local development service.
set -euo pipefail
BUILD_DIR=${1:-build}
APP="$BUILD_DIR/app"
if [ ! -x "$APP/ZorLiveRoomStu" ]; then
  echo "ZorLiveRoomStu is not built yet" >&2
  exit 1
fi
exec "$APP/ZorLiveRoomStu" '{"planId":"1001","userName":"demo"}'
