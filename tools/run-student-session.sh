#!/usr/bin/env bash
# Starts the student program against the local development service: the
# service on its fixed HTTPS port (the "dev" configuration host of
# student_deploy.ini), the environment "dev" selected in the user's
# setting.ini, then zorjw1v1_Student.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/app"
for program in zorjw1v1_Student zor_devservice; do
  if [ ! -x "$APP/$program" ]; then
    echo "$program is not built yet" >&2
    exit 1
  fi
done

DEV_HOST=$(sed -n 's/^dev=//p' "$APP/student_deploy.ini" | head -n1)
DEV_PORT=${DEV_HOST##*:}
STATE="$BUILD_DIR/devservice-state-student"
mkdir -p "$STATE"
rm -f "$STATE/devservice.json"
"$APP/zor_devservice" --state-dir "$STATE" --app-dir "$APP" --https-port "$DEV_PORT" &
DEV_PID=$!
trap 'kill "$DEV_PID" 2>/dev/null || true; wait "$DEV_PID" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do
  [ -f "$STATE/devservice.json" ] && break
  if ! kill -0 "$DEV_PID" 2>/dev/null; then
    echo "the development service did not start (port $DEV_PORT busy?)" >&2
    exit 1
  fi
  sleep 0.05
done

# [env] UserEnv=dev in <home>/zor_kx_student/setting.ini.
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

echo "run-student-session: student log folder $HOME/zor_kx_student/logs"
"$APP/zorjw1v1_Student"
