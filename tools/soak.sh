#!/usr/bin/env bash
# Lesson soak: plays a busy lesson of the given length (default 60 minutes)
# against the development service, with the chat server and the scribble
# relay restarted twice and the media room once, and the classroom under
# Xvfb; samples the classroom's memory and CPU every 10 s and ends with one
# summary (tools/soak/summary.py). Exit status 0 when nothing was lost, nothing
# handled twice, nothing crashed and the classroom came back after every
# restart.
#
#   tools/soak.sh [--asan] [--no-build] [--plan <rates and restarts>] [minutes]
#
# --asan    runs the programs of an AddressSanitizer/LeakSanitizer build made
#           with clang in build-asan (configured and built when needed).
# --plan    notices,strokes per second and chat,relay,media restarts, as
#           "10,20:2,2,1" (the default).
# --no-build  takes the programs as they are (the test command's short soak).
# ZOR_SOAK_PERF=<seconds>[,<seconds>...] samples the classroom with perf and
# call graphs for ZOR_SOAK_PERF_SECONDS (default 20) from each of those
# moments (perf-<seconds>.data in the output folder; compare an early and a
# late one with perf report --no-children).
# ZOR_SOAK_HEAPTRACK=<seconds> attaches heaptrack to the classroom that many
# seconds into the run: its file (heaptrack.*.zst in the output folder) then
# holds what the classroom allocated from that moment and still held at its
# end, by call site (heaptrack_print --print-leaks).
# The run uses a home folder and a copy of the programs' folder (hard links)
# of its own, so it does not meet another run's settings, single-instance
# locks or installation. Everything it wrote stays in <build>/soak (or
# $ZOR_SOAK_OUT): samples.tsv, summary.txt, soak-ledger.txt, the logs.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
ASAN=no
BUILD=yes
PLAN="10,20:2,2,1"
MINUTES=60
while [ $# -gt 0 ]; do
  case "$1" in
    --asan) ASAN=yes ;;
    --no-build) BUILD=no ;;
    --plan) PLAN=$2; shift ;;
    -h|--help) sed -n '2,28p' "$0"; exit 0 ;;
    *) MINUTES=$1 ;;
  esac
  shift
done
case "$MINUTES" in ''|*[!0-9.]*) echo "soak: minutes must be a number" >&2; exit 2 ;; esac

if [ "$ASAN" = yes ]; then
  BUILD_DIR=${ZOR_BUILD_DIR:-$ROOT/build-asan}
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZOR_BUILD_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
      -DCMAKE_C_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address"
  fi
  if [ "$BUILD" = yes ]; then
    cmake --build "$BUILD_DIR" -j "${ZOR_JOBS:-3}" --target bootrun ZorLiveRoomStu zorjw1v1_Student zor_devservice
  fi
  # The fast unwinder only: the slow one (for Qt's code without frame
  # pointers) deadlocks the web engine's threads on the unwinder's lock. The
  # suppressions name libraries, which the first frames show.
  export LSAN_OPTIONS="suppressions=$ROOT/tools/soak/lsan.supp"
  export ZOR_RUN_START_SECONDS=${ZOR_RUN_START_SECONDS:-120}
else
  BUILD_DIR=${ZOR_BUILD_DIR:-$ROOT/build}
  if [ "$BUILD" = no ]; then
    :
  elif [ ! -x "$BUILD_DIR/app/ZorLiveRoomStu" ] || [ ! -x "$BUILD_DIR/app/zor_devservice" ]; then
    ZOR_BUILD_DIR="$BUILD_DIR" bash tools/build.sh
  else
    cmake --build "$BUILD_DIR" -j "${ZOR_JOBS:-3}" --target bootrun ZorLiveRoomStu zorjw1v1_Student zor_devservice
  fi
fi

OUT=${ZOR_SOAK_OUT:-$BUILD_DIR/soak}
if [ "$ASAN" = yes ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:log_path=$OUT/asan"
fi
rm -rf "$OUT"
mkdir -p "$OUT/home" "$OUT/runtime" "$OUT/run"
chmod 700 "$OUT/runtime"
RUN_DIR="$OUT/run"
cp -al "$BUILD_DIR/app" "$RUN_DIR/app" 2>/dev/null || cp -a "$BUILD_DIR/app" "$RUN_DIR/app"
export HOME="$OUT/home" XDG_RUNTIME_DIR="$OUT/runtime"
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
export ZOR_DEV_SOAK="$MINUTES:$PLAN"
export QT_LOGGING_RULES="zor.soak.info=true"
export ZOR_RUN_PRIVATE_DISPLAY=1
# A bound for a run that does not end by itself: the lesson plus set-up.
export ZOR_RUN_SECONDS=$(awk -v m="$MINUTES" 'BEGIN { printf "%d", m * 60 + 240 }')
LOCK_FILE="$HOME/.cache/zor_kx_student/zor_kx_lock_stu"

echo "soak: $MINUTES minutes, plan $PLAN, build $BUILD_DIR, output $OUT"
xvfb-run -a -s "-screen 0 1920x1080x24" bash tools/run-session.sh "$RUN_DIR" > "$OUT/session.txt" 2>&1 &
SESSION=$!
trap 'kill "$SESSION" 2>/dev/null || true; wait "$SESSION" 2>/dev/null || true' EXIT INT TERM

# The classroom is the student program's child.
classroom_pid() {
  local student pid
  student=$( [ -f "$LOCK_FILE" ] && head -n1 "$LOCK_FILE" | tr -dc '0-9' ) || return 1
  [ -n "$student" ] || return 1
  for pid in $(ps -o pid= --ppid "$student" 2>/dev/null); do
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = ZorLiveRoomStu ]; then echo "$pid"; return 0; fi
  done
  return 1
}

TICKS=$(getconf CLK_TCK)
# CPU ticks (user + system) of a /proc stat file: fields 14 and 15, that is
# 12 and 13 after "pid (comm) ".
stat_ticks() {
  local stat
  stat=$(cat "$1" 2>/dev/null) || { echo 0; return; }
  echo "${stat##*) }" | awk '{ print $12 + $13 }'
}
percent() {
  awk -v t="$1" -v lt="$2" -v n="$3" -v ln="$4" -v hz="$TICKS" 'BEGIN { printf "%.1f", (t - lt) / hz / (n - ln) * 100 }'
}
# gui_cpu_percent is the classroom's main (GUI) thread alone, whose thread id
# is the process id; load1 is the machine's load average beside each sample.
printf 'seconds\tpid\trss_kb\tcpu_percent\tgui_cpu_percent\tload1\n' > "$OUT/samples.tsv"
start=$(date +%s)
last_pid="" last_ticks=0 last_gui=0 last_time=0
while kill -0 "$SESSION" 2>/dev/null; do
  if pid=$(classroom_pid) && [ -r "/proc/$pid/stat" ]; then
    now=$(date +%s.%N)
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    ticks=$(stat_ticks "/proc/$pid/stat")
    gui=$(stat_ticks "/proc/$pid/task/$pid/stat")
    load=$(cut -d' ' -f1 /proc/loadavg)
    cpu="" gui_cpu=""
    if [ "$pid" = "$last_pid" ]; then
      cpu=$(percent "$ticks" "$last_ticks" "$now" "$last_time")
      gui_cpu=$(percent "$gui" "$last_gui" "$now" "$last_time")
    fi
    printf '%d\t%s\t%s\t%s\t%s\t%s\n' "$(( $(date +%s) - start ))" "$pid" "${rss:-0}" "$cpu" "$gui_cpu" "$load" \
      >> "$OUT/samples.tsv"
    last_pid=$pid last_ticks=$ticks last_gui=$gui last_time=$now
    if [ -n "${ZOR_SOAK_PERF:-}" ]; then
      elapsed=$(( $(date +%s) - start ))
      for at in ${ZOR_SOAK_PERF//,/ }; do
        if [ "$elapsed" -ge "$at" ] && [ ! -e "$OUT/perf-$at.data" ]; then
          perf record -q -F "${ZOR_SOAK_PERF_HZ:-99}" --call-graph dwarf,16384 -p "$pid" -o "$OUT/perf-$at.data" \
            -- sleep "${ZOR_SOAK_PERF_SECONDS:-20}" > "$OUT/perf-$at.txt" 2>&1 &
          perf_jobs="${perf_jobs:-} $!"
        fi
      done
    fi
    if [ -n "${ZOR_SOAK_HEAPTRACK:-}" ] && [ -z "${heaptrack_job:-}" ] \
      && [ $(( $(date +%s) - start )) -ge "$ZOR_SOAK_HEAPTRACK" ]; then
      (cd "$OUT" && exec heaptrack -p "$pid" > "$OUT/heaptrack.txt" 2>&1) &
      heaptrack_job=$!
    fi
  fi
  sleep 10
done
status=0
wait "$SESSION" || status=$?
trap - EXIT INT TERM
if [ -n "${heaptrack_job:-}" ]; then wait "$heaptrack_job" || true; fi
for job in ${perf_jobs:-}; do wait "$job" || true; done

cp "$RUN_DIR/devservice-state/soak-ledger.txt" "$OUT/" 2>/dev/null || true
CLASSROOM_LOG=$(ls -t "$HOME"/zor_kx_student/logs/main/log_*.txt 2>/dev/null | head -n1 || true)
python3 "$ROOT/tools/soak/summary.py" --ledger "$OUT/soak-ledger.txt" --classroom-log "${CLASSROOM_LOG:-/dev/null}" \
  --samples "$OUT/samples.tsv" --start-epoch "$start" --session "$OUT/session.txt" --session-status "$status" \
  --asan-prefix "$( [ "$ASAN" = yes ] && echo "$OUT/asan" || echo "" )" | tee "$OUT/summary.txt"
exit "${PIPESTATUS[0]}"
