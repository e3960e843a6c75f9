#!/usr/bin/env bash
# Plays one session against the local development service:
#  1. the service (HTTPS on the "dev" configuration port of student_deploy.ini,
#     or a free port when that one is taken; plain HTTP with the student start
#     page, the lesson's chat server and teacher);
#  2. an installation folder as the installer lays it out: bootrun and
#     config.ini ([version] name and ver) beside the version folder that holds
#     the programs (hard links or copies: bootrun refuses links that leave its
#     folder);
#  3. bootrun, which starts the student program with the environment "dev"
#     selected in the user's setting.ini; its start page signs in and enters
#     class after a countdown, and the student program starts the classroom.
# ZOR_LESSON=<file.json> replaces lesson values; ZOR_DEV_SOAK=<plan> plays the
# development service's soak lesson (tools/soak.sh); ZOR_RUN_SECONDS=<n> ends the
# programs after n seconds (for unattended runs; the screenshots of each stage
# then go to <build>/screenshots). Without it the session lasts until the
# student program has ended (its window closed) or Ctrl-C. On a private
# display (ZOR_RUN_PRIVATE_DISPLAY=1, set by tools/run.sh) nobody can close the
# student program: it is ended ZOR_AFTER_CLASS_SECONDS (default 5) after the
# classroom has left, once it has had time to show its window again.
# The student program and the classroom are not this script's children: what
# they did is read from the student program's log (the classroom's leave
# message and its exit status).
# Exit status: 0 when the lesson ran to its end (or the run time limit ended
# it), 130/143 on Ctrl-C/TERM, otherwise the failing program's status (1 when
# the student program or the classroom ended before class over).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/app"
for program in bootrun ZorLiveRoomStu zorjw1v1_Student zor_devservice; do
  if [ ! -x "$APP/$program" ]; then
    echo "$program is not built yet" >&2
    exit 1
  fi
done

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
# The installation's own deployment file (a copy, never a link into the build):
# a run on a moved port points only this one elsewhere.
DEPLOY="$VERSION_DIR/student_deploy.ini"
rm -f "$DEPLOY"
cp "$APP/student_deploy.ini" "$DEPLOY"
DEV_HOST=$(sed -n 's/^dev=//p' "$DEPLOY" | head -n1 | tr -d '\r')
DEV_PORT=${DEV_HOST##*:}

# The processes listening on a local TCP port, as "pid (name)", read from /proc.
port_holders() {
  local hex inode fd pid name out=""
  hex=$(printf '%04X' "$1")
  for inode in $(awk -v p=":$hex" '$2 ~ (p "$") && $4 == "0A" { print $10 }' /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
    for fd in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\[$inode\]" 2>/dev/null); do
      pid=${fd#/proc/}; pid=${pid%%/*}
      name=$(cat "/proc/$pid/comm" 2>/dev/null || true)
      case " $out " in *" $pid ("*) ;; *) out="$out $pid ($name)" ;; esac
    done
    [ -n "$out" ] || out=" a process of another user"
  done
  echo "${out# }"
}

# Runs a check every 0.1 s until it succeeds (status 0) or the whole seconds
# given have passed (status 1).
poll() {
  local until=$(( ${EPOCHREALTIME/./} + $1 * 1000000 ))
  shift
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -lt "$until" ] || return 1
    sleep 0.1
  done
}

gone() { ! kill -0 "$1" 2>/dev/null; }

# Each program runs in a process group of its own, whose id is its pid: what
# it starts stays in that group, even once orphaned, and is ended with it.
GROUPS_STARTED=""
start_group() {
  setsid "$@" &
  LAST_PID=$!
  GROUPS_STARTED="$GROUPS_STARTED $LAST_PID"
}

# The live (not zombie) processes of the groups this script started.
group_members() {
  local f line rest state group
  for f in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null < "$f" || continue
    rest=${line##*) }            # state ppid pgrp ...
    state=${rest%% *}
    rest=${rest#* }
    rest=${rest#* }
    group=${rest%% *}
    [ "$state" = Z ] && continue
    case " $GROUPS_STARTED " in *" $group "*) echo "${line%% *}" ;; esac
  done
}
groups_empty() { [ -z "$(group_members)" ]; }

HTTPS_PORT=$DEV_PORT
holders=$(port_holders "$DEV_PORT")
if [ -n "$holders" ]; then
  # Another run (or anything else) has the port: take a free one and point
  # the student program's dev configuration at it for this run.
  echo "run-session: port $DEV_PORT of the dev configuration is held by $holders; using a free port"
  HTTPS_PORT=0
fi
start_service() {
  local args=(--state-dir "$STATE" --app-dir "$VERSION_DIR" --https-port "$HTTPS_PORT" --no-control --auto-enter)
  if [ -n "${ZOR_LESSON:-}" ]; then args+=(--lesson "$ZOR_LESSON"); fi
  # A soak lesson (tools/soak.sh) instead of the lesson script.
  if [ -n "${ZOR_DEV_SOAK:-}" ]; then args+=(--soak "$ZOR_DEV_SOAK"); fi
  start_group "$APP/zor_devservice" "${args[@]}"
  DEV_PID=$LAST_PID
}
start_service
STUDENT_PID=""
# Everything this script started is ended by its id: the programs first (their
# tracking processes follow them), then the service; what they started is
# given a moment to follow, then ended, so that nothing prints once this script
# has returned.
cleanup() {
  local pid signal
  for pid in $STUDENT_PID $DEV_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || poll 5 gone "$pid" || true
  done
  for signal in TERM KILL; do
    poll 2 groups_empty && break
    # shellcheck disable=SC2046
    kill -s "$signal" $(group_members) 2>/dev/null || true
  done
  poll 1 groups_empty || echo "run-session: processes $(group_members | tr '\n' ' ')did not end" >&2
  return 0
}
trap cleanup EXIT
trap 'echo "run-session: interrupted"; exit 130' INT
trap 'echo "run-session: terminated"; exit 143' TERM

dev_ready_or_gone() { [ -f "$STATE/devservice.json" ] || ! kill -0 "$DEV_PID" 2>/dev/null; }
# ZOR_RUN_START_SECONDS: how long the service and the student program may take
# to start (more than the 20 and 10 s given otherwise: a sanitizer
# build takes longer).
if poll "${ZOR_RUN_START_SECONDS:-20}" dev_ready_or_gone && [ ! -f "$STATE/devservice.json" ] \
  && [ "$HTTPS_PORT" != 0 ] && [ -n "$(port_holders "$DEV_PORT")" ]; then
  # Another run took the port between the check above and the service's
  # listen (two runs started at once): once more on a free port.
  wait "$DEV_PID" 2>/dev/null || true
  echo "run-session: port $DEV_PORT was taken while the service started; using a free port"
  HTTPS_PORT=0
  start_service
fi
if poll "${ZOR_RUN_START_SECONDS:-20}" dev_ready_or_gone && [ ! -f "$STATE/devservice.json" ]; then
  wait "$DEV_PID" 2>/dev/null || true
  holders=$(port_holders "$DEV_PORT")
  if [ "$HTTPS_PORT" != 0 ] && [ -n "$holders" ]; then
    echo "run-session: the development service could not listen on port $DEV_PORT, held by $holders" >&2
  else
    echo "run-session: the development service did not start" >&2
  fi
  DEV_PID=""
  exit 1
fi
if [ ! -f "$STATE/devservice.json" ]; then
  echo "run-session: the development service did not write its addresses" >&2
  exit 1
fi
if [ "$HTTPS_PORT" = 0 ]; then
  port=$(sed -n 's|.*"https": *"https://[^"]*:\([0-9]*\)".*|\1|p' "$STATE/devservice.json" | head -n1)
  sed -i "s|^dev=.*|dev=${DEV_HOST%:*}:$port|" "$DEPLOY"
  echo "run-session: the development service listens on port $port; the installation points there"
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
# Where the classroom's manual help requests go.
set_setting manualHelp requestUrl "${HTTPS_BASE%/}/vivadazive/api/help/manual"

if [ -n "${ZOR_RUN_SECONDS:-}" ]; then
  export ZOR_SCREENSHOT_DIR="$BUILD_DIR/screenshots"
  mkdir -p "$ZOR_SCREENSHOT_DIR"
  rm -f "$ZOR_SCREENSHOT_DIR"/[0-9][0-9]-*.png
fi
# Unattended or on a display nobody sees, no one can answer the consent
# dialog: count the user as asked before so the session does not wait.
if [ -n "${ZOR_RUN_SECONDS:-}" ] || [ "${ZOR_RUN_PRIVATE_DISPLAY:-}" = 1 ]; then
  CONSENT_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/zor_kx_student"
  mkdir -p "$CONSENT_DIR"
  touch "$CONSENT_DIR/zor-stu-agreed-file"
  # Nor the device dialog at room entry: it is accepted as it opens (logged),
  # and a machine without devices gets the synthetic set.
  set_setting devices autoAccept true
  set_setting devices synthetic "${ZOR_SYNTHETIC_DEVICES:-true}"
else
  # Someone is there to answer it.
  set_setting devices autoAccept false
  if [ -n "${ZOR_SYNTHETIC_DEVICES:-}" ]; then set_setting devices synthetic "$ZOR_SYNTHETIC_DEVICES"; fi
fi

# The web engine refuses to run as root with its sandbox (root runs are
# containers and CI); a normal user keeps the sandbox.
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

LOGS="$HOME/zor_kx_student/logs"
mkdir -p "$LOGS"
LOGS_BEFORE=$(ls "$LOGS" 2>/dev/null | grep '^student_' || true)
# The student program is bootrun's child, not ours: its id is the one in its
# single-instance lock file. Its process group (bootrun makes it the leader of
# a session of its own) is ended with it, the classroom included.
LOCK_FILE="${XDG_CACHE_HOME:-$HOME/.cache}/zor_kx_student/zor_kx_lock_stu"
student_pid() { [ -f "$LOCK_FILE" ] && head -n1 "$LOCK_FILE" | tr -dc '0-9'; }
student_up() {
  STUDENT_PID=$(student_pid || true)
  [ -n "$STUDENT_PID" ] && kill -0 "$STUDENT_PID" 2>/dev/null && [ "$STUDENT_PID" != "${OLD_STUDENT:-}" ]
}
OLD_STUDENT=$(student_pid || true)
if [ -n "$OLD_STUDENT" ] && ! kill -0 "$OLD_STUDENT" 2>/dev/null; then OLD_STUDENT=""; fi
if [ -n "$OLD_STUDENT" ]; then
  echo "run-session: a student program ($OLD_STUDENT) already runs for this user; close it first" >&2
  exit 1
fi

echo "run-session: logs in $LOGS"
boot_status=0
"$INSTALL/bootrun" || boot_status=$?
if [ "$boot_status" -ne 0 ]; then
  echo "run-session: bootrun ended with status $boot_status" >&2
  exit "$boot_status"
fi
if ! poll "${ZOR_RUN_START_SECONDS:-10}" student_up; then
  STUDENT_PID=""
  echo "run-session: the student program did not start" >&2
  exit 1
fi
GROUPS_STARTED="$GROUPS_STARTED $STUDENT_PID"
echo "run-session: bootrun ended with status 0; student program $STUDENT_PID"

# This run's student log: the newest one that was not there before.
student_log() {
  local f
  for f in $(ls -t "$LOGS" 2>/dev/null | grep '^student_'); do
    case $'\n'"$LOGS_BEFORE"$'\n' in *$'\n'"$f"$'\n'*) ;; *) echo "$LOGS/$f"; return 0 ;; esac
  done
  return 1
}
lesson_over() { local l; l=$(student_log) && grep -q 'main recv cmd, type= leaveRoom' "$l"; }
room_status() {
  local l; l=$(student_log) || return 1
  sed -n 's/.*ZorSubProcess::onAppFinished(int, QProcess::ExitStatus) \([0-9-]*\) \(.*\)$/\1 \2/p' "$l" | tail -n1
}

deadline=""
if [ -n "${ZOR_RUN_SECONDS:-}" ]; then deadline=$(( $(date +%s) + ZOR_RUN_SECONDS )); fi
timed_out=no
ended_by_session=no
over_at=""
while kill -0 "$STUDENT_PID" 2>/dev/null; do
  if [ -n "$deadline" ] && [ "$(date +%s)" -ge "$deadline" ]; then
    timed_out=yes
    break
  fi
  if [ "${ZOR_RUN_PRIVATE_DISPLAY:-0}" = 1 ] && [ -n "$(room_status)" ]; then
    # Nobody can see or close the student program here: give it the time it
    # takes to show its window again, then end it.
    [ -n "$over_at" ] || over_at=$(date +%s)
    if [ $(( $(date +%s) - over_at )) -ge "${ZOR_AFTER_CLASS_SECONDS:-5}" ]; then
      echo "run-session: the classroom has left; ending the student program on the private display"
      ended_by_session=yes
      break
    fi
  fi
  sleep 0.2
done

over=no
if lesson_over; then over=yes; fi
room=$(room_status || true)
room_code=${room%% *}
room_words="status $room_code"
case "$room" in *CrashExit*) room_words="$room_words (crashed)" ;; esac
if [ -z "$room" ]; then
  if [ "$timed_out" = yes ]; then
    echo "run-session: classroom was ended at ZOR_RUN_SECONDS (${ZOR_RUN_SECONDS} s)"
  else
    echo "run-session: classroom did not end on its own"
  fi
elif [ "$over" = yes ]; then
  echo "run-session: classroom ended with $room_words after class over"
else
  echo "run-session: classroom ended with $room_words"
fi
if [ "$timed_out" = yes ]; then
  echo "run-session: student program was ended at ZOR_RUN_SECONDS (${ZOR_RUN_SECONDS} s)"
elif [ "$ended_by_session" = yes ]; then
  echo "run-session: student program ended by the session"
else
  echo "run-session: student program ended"
fi
if [ -n "${ZOR_SCREENSHOT_DIR:-}" ]; then
  echo "run-session: screenshots in $ZOR_SCREENSHOT_DIR"
fi

if [ -n "$room" ] && { [ "$room_code" != 0 ] || [ "$room_words" != "status 0" ]; }; then
  status=$room_code; why="the classroom's status"
  [ "$status" != 0 ] || status=1
elif [ "$over" = yes ]; then
  status=0; why="the lesson ran to its end"
elif [ "$timed_out" = yes ]; then
  status=0; why="ended at ZOR_RUN_SECONDS"
elif [ -n "$room" ]; then
  status=1; why="the classroom ended before class over"
else
  status=1; why="the student program ended before class over"
fi
cleanup
trap - EXIT
echo "run-session: session over, exit status $status ($why)"
exit "$status"
