#!/usr/bin/env bash
# Plays one session against the local development service:
#  1. the service (HTTPS on the "dev" configuration port of student_deploy.ini,
#     plain HTTP with the student start page, the lesson's chat server and
#     teacher);
#  2. an installation folder as the installer lays it out: bootrun and
#     config.ini ([version] name and ver) beside the version folder that holds
#     the programs (hard links or copies: bootrun refuses links that leave its
#     folder);
#  3. bootrun, which starts the student program with the environment "dev"
#     selected in the user's setting.ini; its start page signs in and enters
#     class after a countdown, and the student program starts the classroom.
# ZOR_LESSON=<file.json> replaces lesson values; ZOR_RUN_SECONDS=<n> ends the
# programs after n seconds (for unattended runs; the screenshots of each stage
# then go to <build>/screenshots). Without it the session lasts until the
# student program has ended (its window closed) or Ctrl-C.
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
VERSION=1.6.7.0
INSTALL="$BUILD_DIR/install"
VERSION_DIR="$INSTALL/$VERSION"
rm -rf "$INSTALL"
mkdir -p "$VERSION_DIR"
# Hard links where the file system allows, else copies.
cp -al "$APP/." "$VERSION_DIR/" 2>/dev/null || cp -a "$APP/." "$VERSION_DIR/"
rm -f "$VERSION_DIR/bootrun"
cp -l "$APP/bootrun" "$INSTALL/bootrun" 2>/dev/null || cp "$APP/bootrun" "$INSTALL/bootrun"
printf '[version]\nname=zorjw1v1_Student\nver=%s\n' "$VERSION" > "$INSTALL/config.ini"

DEV_ARGS=(--state-dir "$STATE" --app-dir "$VERSION_DIR" --https-port "$DEV_PORT" --no-control --auto-enter)
if [ -n "${ZOR_LESSON:-}" ]; then DEV_ARGS+=(--lesson "$ZOR_LESSON"); fi
"$APP/zor_devservice" "${DEV_ARGS[@]}" &
DEV_PID=$!
STUDENT_PID=""
# The student program is bootrun's child, not ours: its id is the one in its
# single-instance lock file. It ends the classroom it started by id.
LOCK_FILE="${XDG_CACHE_HOME:-$HOME/.cache}/zor_kx_student/zor_kx_lock_stu"
student_pid() {
  [ -f "$LOCK_FILE" ] && head -n1 "$LOCK_FILE" | tr -dc '0-9'
}
# Everything this script started is ended by its id: the student program
# first (its classroom and tracking process follow it), then the service.
cleanup() {
  if [ -n "$STUDENT_PID" ]; then
    kill "$STUDENT_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$STUDENT_PID" 2>/dev/null || break; sleep 0.1; done
  fi
  kill "$DEV_PID" 2>/dev/null || true
  wait "$DEV_PID" 2>/dev/null || true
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

# [env] UserEnv=dev, [bridge] serviceOrigins (the service's two origins) and
# its HTTPS origin as teachingOrigins and coursewareOrigins
# in <home>/zor_kx_student/setting.ini (keys in any case).
SETTINGS="$HOME/zor_kx_student/setting.ini"
mkdir -p "$(dirname "$SETTINGS")"
touch "$SETTINGS"
set_setting() {  # group key value
  local group=$1 key=$2 value=$3
  if grep -qi "^\[$group\]" "$SETTINGS"; then
    if awk -v g="[$group]" -v k="$key" 'BEGIN{IGNORECASE=1} /^\[/{in_g=(tolower($0)==tolower(g))} in_g && tolower($0) ~ "^"tolower(k)"=" {found=1} END{exit !found}' "$SETTINGS"; then
      awk -v g="[$group]" -v k="$key" -v v="$value" 'BEGIN{IGNORECASE=1} /^\[/{in_g=(tolower($0)==tolower(g))} { if (in_g && tolower($0) ~ "^"tolower(k)"=") print k"="v; else print }' "$SETTINGS" > "$SETTINGS.tmp" && mv "$SETTINGS.tmp" "$SETTINGS"
    else
      awk -v g="[$group]" -v k="$key" -v v="$value" '{print} tolower($0)==tolower(g) {print k"="v}' "$SETTINGS" > "$SETTINGS.tmp" && mv "$SETTINGS.tmp" "$SETTINGS"
    fi
  else
    printf '\n[%s]\n%s=%s\n' "$group" "$key" "$value" >> "$SETTINGS"
  fi
}
set_setting env UserEnv dev
HTTPS_BASE=$(sed -n 's/.*"https": *"\([^"]*\)".*/\1/p' "$STATE/devservice.json")
HTTP_BASE=$(sed -n 's/.*"http": *"\([^"]*\)".*/\1/p' "$STATE/devservice.json")
set_setting bridge serviceOrigins "\"${HTTP_BASE%/},${HTTPS_BASE%/}\""
# The lesson script's courseware slides come from the service over HTTPS.
set_setting bridge teachingOrigins "${HTTPS_BASE%/}"
set_setting bridge coursewareOrigins "${HTTPS_BASE%/}"

if [ -n "${ZOR_RUN_SECONDS:-}" ]; then
  export ZOR_SCREENSHOT_DIR="$BUILD_DIR/screenshots"
  mkdir -p "$ZOR_SCREENSHOT_DIR"
  rm -f "$ZOR_SCREENSHOT_DIR"/[0-9][0-9]-*.png
fi

# The web engine refuses to run as root with its sandbox (root runs are
# containers and CI); a normal user keeps the sandbox.
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

echo "run-session: logs in $HOME/zor_kx_student/logs"
"$INSTALL/bootrun"
for _ in $(seq 1 100); do
  STUDENT_PID=$(student_pid || true)
  [ -n "$STUDENT_PID" ] && kill -0 "$STUDENT_PID" 2>/dev/null && break
  STUDENT_PID=""
  sleep 0.1
done
if [ -z "$STUDENT_PID" ]; then
  echo "run-session: the student program did not start" >&2
  exit 1
fi
echo "run-session: student program $STUDENT_PID"

deadline=""
if [ -n "${ZOR_RUN_SECONDS:-}" ]; then deadline=$(( $(date +%s) + ZOR_RUN_SECONDS )); fi
while kill -0 "$STUDENT_PID" 2>/dev/null; do
  if [ -n "$deadline" ] && [ "$(date +%s)" -ge "$deadline" ]; then
    echo "run-session: $ZOR_RUN_SECONDS s are up"
    break
  fi
  sleep 0.5
done
if [ -n "${ZOR_SCREENSHOT_DIR:-}" ]; then
  echo "run-session: screenshots in $ZOR_SCREENSHOT_DIR"
fi
