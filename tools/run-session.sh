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
# the student program when its window is closed) or Ctrl-C. On a private
# display (ZOR_RUN_PRIVATE_DISPLAY=1, set by tools/run.sh) nobody can close the
# student program: it is ended ZOR_AFTER_CLASS_SECONDS (default 5) after the
# classroom has left, once it has had time to show its window again.
# Exit status: 0 when the lesson ran to its end (or the run time limit ended
# it), 130/143 on Ctrl-C/TERM, otherwise the failing program's status (1 when
# the classroom ended with 0 before class over).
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

DEPLOY="$APP/student_deploy.ini"
DEV_HOST=$(sed -n 's/^dev=//p' "$DEPLOY" | head -n1 | tr -d '\r')
DEV_PORT=${DEV_HOST##*:}
STATE="$BUILD_DIR/devservice-state"
mkdir -p "$STATE"
rm -f "$STATE/devservice.json"
# Only this run's part of the request log tells whether its lesson ended.
LOG_START=$(( $(stat -c %s "$STATE/requests.jsonl" 2>/dev/null || echo 0) + 1 ))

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

DEPLOY_BACKUP="$DEPLOY.run-session"
# A run that was killed outright left its port in the deployment file.
if [ -f "$DEPLOY_BACKUP" ]; then mv -f "$DEPLOY_BACKUP" "$DEPLOY"; fi
DEPLOY_BACKUP=""
HTTPS_PORT=$DEV_PORT
holders=$(port_holders "$DEV_PORT")
if [ -n "$holders" ]; then
  # Another run (or anything else) has the port: take a free one and point
  # the student program's dev configuration at it for this run.
  echo "run-session: port $DEV_PORT of the dev configuration is held by $holders; using a free port"
  HTTPS_PORT=0
fi
DEV_ARGS=(--state-dir "$STATE" --app-dir "$APP" --https-port "$HTTPS_PORT")
if [ -n "${ZOR_LESSON:-}" ]; then DEV_ARGS+=(--lesson "$ZOR_LESSON"); fi
start_group "$APP/zor_devservice" "${DEV_ARGS[@]}"
DEV_PID=$LAST_PID
ROOM_PID=""
STUDENT_PID=""
# Everything this script started is ended by its id: the programs first (their
# tracking processes follow them), then the service; what they started is
# given a moment to follow, then ended, so that nothing prints once this script
# has returned.
cleanup() {
  local pid signal
  for pid in $ROOM_PID $STUDENT_PID $DEV_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  for signal in TERM KILL; do
    poll 2 groups_empty && break
    # shellcheck disable=SC2046
    kill -s "$signal" $(group_members) 2>/dev/null || true
  done
  poll 1 groups_empty || echo "run-session: processes $(group_members | tr '\n' ' ')did not end" >&2
  if [ -n "$DEPLOY_BACKUP" ]; then mv -f "$DEPLOY_BACKUP" "$DEPLOY"; fi
  return 0
}
trap cleanup EXIT
trap 'echo "run-session: interrupted"; exit 130' INT
trap 'echo "run-session: terminated"; exit 143' TERM

dev_ready_or_gone() { [ -f "$STATE/devservice.json" ] || ! kill -0 "$DEV_PID" 2>/dev/null; }
if poll 20 dev_ready_or_gone && [ ! -f "$STATE/devservice.json" ]; then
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
  DEPLOY_BACKUP="$DEPLOY.run-session"
  cp -p "$DEPLOY" "$DEPLOY_BACKUP"
  sed -i "s|^dev=.*|dev=${DEV_HOST%:*}:$port|" "$DEPLOY"
  echo "run-session: the development service listens on port $port; $DEPLOY points there for this run"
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
start_group "${limit[@]}" "$APP/zorjw1v1_Student"
STUDENT_PID=$LAST_PID

# The start parameter carries the lesson's token: it is passed as the
# classroom's one argument, as the student program does, and never echoed.
PARAM_FILE=${ZOR_START_PARAMETER:-"$STATE/start-param.json"}
echo "run-session: classroom log folder $HOME/zor_kx_student/logs/main"
start_group "${limit[@]}" "$APP/ZorLiveRoomStu" "$(tr -d '\n' < "$PARAM_FILE")"
ROOM_PID=$LAST_PID

# What one program's exit status means here: "ok" or "failed", and words.
RESULT=""
WORDS=""
judge() {
  local status=$1
  if [ -n "${ZOR_RUN_SECONDS:-}" ] && [ "$status" -eq 124 ]; then
    RESULT=ok; WORDS="was ended at ZOR_RUN_SECONDS (${ZOR_RUN_SECONDS} s)"
  elif [ "$status" -eq 0 ]; then
    RESULT=ok; WORDS="ended with status 0"
  elif [ "$status" -gt 128 ]; then
    RESULT=failed; WORDS="ended with status $status (signal $((status - 128)))"
  else
    RESULT=failed; WORDS="ended with status $status"
  fi
}

room_status=0
wait "$ROOM_PID" || room_status=$?
ROOM_PID=""
# The leave message is logged by the service as the classroom ends: allow it
# a moment to land.
leave_logged() { tail -c "+$LOG_START" "$STATE/requests.jsonl" 2>/dev/null | grep -q '"type":"leaveRoom"'; }
lesson_over=no
if [ "$room_status" -eq 0 ] && poll 2 leave_logged; then lesson_over=yes; fi
judge "$room_status"
room_result=$RESULT
if [ "$lesson_over" = yes ]; then
  echo "run-session: classroom $WORDS after class over"
else
  echo "run-session: classroom $WORDS"
fi

student_status=0
ended_by_session=no
if [ "${ZOR_RUN_PRIVATE_DISPLAY:-0}" = 1 ]; then
  # Nobody can see or close the student program here: give it the time it
  # takes to show its window again, then end it.
  student_gone() { ! kill -0 "$STUDENT_PID" 2>/dev/null; }
  if ! poll "${ZOR_AFTER_CLASS_SECONDS:-5}" student_gone; then
    echo "run-session: the classroom has left; ending the student program on the private display"
    kill "$STUDENT_PID" 2>/dev/null || true
    ended_by_session=yes
  fi
fi
wait "$STUDENT_PID" || student_status=$?
STUDENT_PID=""
if [ "$ended_by_session" = yes ]; then
  student_result=ok
  echo "run-session: student program ended by the session (status $student_status)"
else
  judge "$student_status"
  student_result=$RESULT
  echo "run-session: student program $WORDS"
fi

if [ "$room_result" != ok ]; then
  status=$room_status; why="the classroom's status"
elif [ "$student_result" != ok ]; then
  status=$student_status; why="the student program's status"
elif [ "$lesson_over" = yes ]; then
  status=0; why="the lesson ran to its end"
elif [ -n "${ZOR_RUN_SECONDS:-}" ] && [ "$room_status" -eq 124 ]; then
  status=0; why="ended at ZOR_RUN_SECONDS"
else
  status=1; why="the classroom ended before class over"
fi
cleanup
trap - EXIT
echo "run-session: session over, exit status $status ($why)"
exit "$status"
