#!/usr/bin/env bash
# Starts the programs of one session against the local development service:
#  1. the service (HTTPS on the "dev" configuration port of student_deploy.ini,
#     plain HTTP, the lesson's chat server and teacher, and a stand-in for the
#     student program's control server);
#  2. the student program with the environment "dev" selected in the user's
#     setting.ini;
#  3. the classroom with the start parameter the service wrote for its lesson
#     (started here as the student program's classroom starter would).
# ZOR_LESSON=<file.json> replaces lesson values; ZOR_START_PARAMETER=<file.json>
# starts the classroom with another parameter; ZOR_RUN_SECONDS=<n> ends both
# programs after n seconds (for unattended runs). Without it the session lasts
# until both programs have ended (the classroom at class over or when closed,
# the student program when its window is closed) or Ctrl-C.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/app"
for program in ZorLiveRoomStu zorjw1v1_Student zor_devservice; do
  if [ ! -x "$APP/$program" ]; then
    echo "$program is not built yet" >&2
    exit 1
  fi
done

DEV_HOST=$(sed -n 's/^dev=//p' "$APP/student_deploy.ini" | head -n1)
DEV_PORT=${DEV_HOST##*:}
STATE="$BUILD_DIR/devservice-state"
mkdir -p "$STATE"
rm -f "$STATE/devservice.json"
DEV_ARGS=(--state-dir "$STATE" --app-dir "$APP" --https-port "$DEV_PORT")
if [ -n "${ZOR_LESSON:-}" ]; then DEV_ARGS+=(--lesson "$ZOR_LESSON"); fi
"$APP/zor_devservice" "${DEV_ARGS[@]}" &
DEV_PID=$!
ROOM_PID=""
STUDENT_PID=""
# Everything this script started is ended by its id: the programs first (their
# tracking processes follow them), then the service.
cleanup() {
  for pid in $ROOM_PID $STUDENT_PID $DEV_PID; do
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
    echo "the development service did not start (is port $DEV_PORT in use?)" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -f "$STATE/devservice.json" ]; then
  echo "the development service did not write its addresses" >&2
  exit 1
fi

# [env] UserEnv=dev in <home>/zor_kx_student/setting.ini (keys in any case).
SETTINGS="$HOME/zor_kx_student/setting.ini"
mkdir -p "$(dirname "$SETTINGS")"
touch "$SETTINGS"
if grep -qi '^\[env\]' "$SETTINGS"; then
  if grep -qi '^UserEnv=' "$SETTINGS"; then
    sed -i 's/^[Uu][Ss][Ee][Rr][Ee][Nn][Vv]=.*/UserEnv=dev/' "$SETTINGS"
  else
    sed -i '/^\[[Ee][Nn][Vv]\]/a UserEnv=dev' "$SETTINGS"
  fi
else
  printf '\n[env]\nUserEnv=dev\n' >> "$SETTINGS"
fi

limit=()
if [ -n "${ZOR_RUN_SECONDS:-}" ]; then limit=(timeout "$ZOR_RUN_SECONDS"); fi

echo "run-session: student program log folder $HOME/zor_kx_student/logs"
"${limit[@]}" "$APP/zorjw1v1_Student" &
STUDENT_PID=$!

# The start parameter carries the lesson's token: it is passed as the
# classroom's one argument, as the student program does, and never echoed.
PARAM_FILE=${ZOR_START_PARAMETER:-"$STATE/start-param.json"}
echo "run-session: classroom log folder $HOME/zor_kx_student/logs/main"
"${limit[@]}" "$APP/ZorLiveRoomStu" "$(tr -d '\n' < "$PARAM_FILE")" &
ROOM_PID=$!

status=0
wait "$ROOM_PID" || status=$?
ROOM_PID=""
echo "run-session: classroom ended with $status"
wait "$STUDENT_PID" || status=$?
STUDENT_PID=""
echo "run-session: student program ended with $status"
