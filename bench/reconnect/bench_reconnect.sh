#!/usr/bin/env bash
# What a reconnect keeps: the classroom's RSS growth per reconnect of the
# media room and of the scribble relay, beside the same lesson without
# reconnects.
#
#   bench/reconnect/bench_reconnect.sh [--minutes M] [--restarts N] [build dir ...]
#
# For each build folder (default: build; give a second one, e.g. a build of
# the previous code, to set them side by side) two soak lessons
# (tools/soak.sh --no-build) run at the same time, each with its own home
# folder, services and classroom: one in which the development service stops
# and starts the media room and the relay N times each (default 20, 2 s away
# each time), one without restarts. The lesson itself is quiet (2 notices and
# 4 strokes a second), so that what grows is what the reconnects leave.
# Every 3 s the classroom's RSS is read; reconnects are the classroom's own
# log lines (the relay's "logged in" and the media room's "rtc joined room",
# each after the first). Printed per build: RSS growth over the window (from
# the warm-up to the last sample before class over), the reconnects in it,
# and the growth per reconnect against the run without them. The warm-up
# (default 120 s of the lesson) covers the first minute of the lesson, in
# which the media room's script has the teacher leave once. Goal: under
# 0.5 MB a reconnect.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
MINUTES=6
RESTARTS=20
WARM_UP=${ZOR_BENCH_WARM_UP:-120}
BUILDS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) MINUTES=$2; shift ;;
    --restarts) RESTARTS=$2; shift ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    *) BUILDS+=("$(cd "$1" && pwd)") ;;
  esac
  shift
done
[ ${#BUILDS[@]} -gt 0 ] || BUILDS=("$ROOT/build")
OUT=${ZOR_BENCH_OUT:-$ROOT/build/bench-reconnect}
rm -rf "$OUT"
mkdir -p "$OUT"

# The classroom of one soak (the student program's child), by its home folder.
classroom_of() {
  local lock="$1/home/.cache/zor_kx_student/zor_kx_lock_stu" student pid
  student=$( [ -f "$lock" ] && head -n1 "$lock" | tr -dc '0-9' ) || return 1
  [ -n "$student" ] || return 1
  for pid in $(ps -o pid= --ppid "$student" 2>/dev/null); do
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = ZorLiveRoomStu ]; then echo "$pid"; return 0; fi
  done
  return 1
}

# RSS in kB every 3 s, as "<epoch seconds> <kB>", while the soak runs.
sample() {
  local soak_out=$1 file=$2 soak=$3 pid
  while kill -0 "$soak" 2>/dev/null; do
    if pid=$(classroom_of "$soak_out"); then
      awk -v t="$(date +%s.%N)" '/^VmRSS:/ { print t, $2 }' "/proc/$pid/status" 2>/dev/null >> "$file" || true
    fi
    sleep 3
  done
}

pids=()
runs=()
for b in "${BUILDS[@]}"; do
  for kind in reconnects quiet; do
    n=$([ "$kind" = reconnects ] && echo "$RESTARTS" || echo 0)
    run="$OUT/$(basename "$(dirname "$b")")-$(basename "$b")-$kind"
    mkdir -p "$run"
    ZOR_BUILD_DIR="$b" ZOR_SOAK_OUT="$run/soak" \
      bash "$ROOT/tools/soak.sh" --no-build --plan "2,4:0,$n,$n" "$MINUTES" > "$run/soak.txt" 2>&1 &
    soak=$!
    sample "$run/soak" "$run/rss.txt" "$soak" > /dev/null 2>&1 &
    pids+=("$soak" "$!")
    runs+=("$b|$kind|$run")
  done
done
echo "reconnect bench: ${#BUILDS[@]} build(s), $MINUTES-minute lessons, $RESTARTS restarts of each server, output $OUT"
for p in "${pids[@]}"; do wait "$p" || true; done

python3 "$ROOT/bench/reconnect/reconnect_growth.py" --warm-up "$WARM_UP" "${runs[@]}"
