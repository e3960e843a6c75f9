#!/usr/bin/env bash
# Starts the programs of one session against the local development service:
# the service first (HTTPS and HTTP on 127.0.0.1, a stand-in for the student
# program's control server), then the classroom with the start parameter the
# service wrote for its lesson. ZOR_LESSON=<file.json> replaces lesson values;
# ZOR_START_PARAMETER=<file.json> starts the classroom with another parameter.
# ZOR_RUN_SECONDS=<n> ends the classroom after n seconds (for unattended runs);
# without it the session lasts until the classroom ends (window closed, Ctrl-C).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/app"
for program in ZorLiveRoomStu zor_devservice; do
  if [ ! -x "$APP/$program" ]; then
    echo "$program is not built yet" >&2
    exit 1
  fi
done

STATE="$BUILD_DIR/devservice-state"
mkdir -p "$STATE"
rm -f "$STATE/devservice.json"
DEV_ARGS=(--state-dir "$STATE" --app-dir "$APP")
if [ -n "${ZOR_LESSON:-}" ]; then DEV_ARGS+=(--lesson "$ZOR_LESSON"); fi
"$APP/zor_devservice" "${DEV_ARGS[@]}" &
DEV_PID=$!
ROOM_PID=""
# Everything this script started is ended by its id: the classroom first (its
# tracking process follows it), then the service.
cleanup() {
  for pid in $ROOM_PID $DEV_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq 1 200); do
  [ -f "$STATE/devservice.json" ] && break
  if ! kill -0 "$DEV_PID" 2>/dev/null; then
    echo "the development service did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -f "$STATE/devservice.json" ]; then
  echo "the development service did not write its addresses" >&2
  exit 1
fi

# The start parameter carries the lesson's token: it is passed as the
# classroom's one argument, as the student program does, and never echoed.
PARAM_FILE=${ZOR_START_PARAMETER:-"$STATE/start-param.json"}
echo "run-session: classroom log folder $HOME/zor_kx_student/logs/main"
ROOM=("$APP/ZorLiveRoomStu" "$(tr -d '\n' < "$PARAM_FILE")")
if [ -n "${ZOR_RUN_SECONDS:-}" ]; then ROOM=(timeout "$ZOR_RUN_SECONDS" "${ROOM[@]}"); fi
"${ROOM[@]}" &
ROOM_PID=$!
status=0
wait "$ROOM_PID" || status=$?
ROOM_PID=""
echo "run-session: classroom ended with $status"
