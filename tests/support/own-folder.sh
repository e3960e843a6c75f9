#!/usr/bin/env bash
# Runs one test program from a fresh folder of its own, so that no two tests
# share a writable file whatever order ctest runs them in:
#   <folder>/bin/     the program's folder: its files copied (programs
#                     hard-linked), so config.ini above it (none at the
#                     start), ca-bundle.crt, pages, keys and the like are
#                     this test's alone
#   <folder>/app/     with --app <dir>: the same kind of copy of the built
#                     programs' folder (ZOR_TEST_APP_DIR names it), for the
#                     programs a test starts and what they write beside them
#   <folder>/home/    HOME (and the XDG folders under it)
#   <folder>/runtime/ XDG_RUNTIME_DIR
# With --xvfb the program gets a display of its own, started here on a number
# the X server picks itself (no race for a free number between tests).
# The folder is emptied at the start, not at the end, so what a failed test
# left there can be read afterwards.
#
# usage: own-folder.sh [--xvfb] [--app <dir>] <folder> <program> [arguments...]
set -euo pipefail

xvfb=0
app=""
while :; do
  case "${1:-}" in
    --xvfb) xvfb=1; shift ;;
    --app) app=$(realpath -m "${2:?app folder}"); shift 2 ;;
    *) break ;;
  esac
done
root=$(realpath -m "${1:?folder}")
program=$(realpath -m "${2:?program}")
shift 2

src=$(dirname "$program")
rm -rf "$root"
mkdir -p "$root/bin" "$root/home" "$root/runtime"
chmod 700 "$root/runtime"

# Programs are never written by a test: a hard link is enough (and keeps the
# link's own path as the program's folder). Everything else is copied. What
# earlier runs of the programs left beside them (the development service's
# state and identity, start settings) is not taken along.
copy_tree() {
  local from=$1 to=$2
  mkdir -p "$to"
  list() {  # find's tests for one kind of entry, leaving out the run state above
    (cd "$from" && find . \( -name devservice-state -o -name devservice-tls -o -name startsetting.ini \
                             -o -name ca-bundle.crt \) -prune -o \( "$@" -print0 \))
  }
  # Hard links where the file system allows; when that stops partway (another
  # file system, a program relinked meanwhile) the copy replaces the links made.
  list -type f -perm -u+x | (cd "$from" && xargs -0 -r cp --parents -l -t "$to" 2>/dev/null) \
    || list -type f -perm -u+x | (cd "$from" && xargs -0 -r cp --parents -p --remove-destination -t "$to")
  list -type f ! -perm -u+x | (cd "$from" && xargs -0 -r cp --parents -p -t "$to")
  list -type l | (cd "$from" && xargs -0 -r cp --parents -P -t "$to")
}
copy_tree "$src" "$root/bin"
if [ -n "$app" ]; then
  copy_tree "$app" "$root/app"
  # The development build's update key pair lives beside the programs' folder.
  if [ -d "$app/../update-keys" ]; then cp -rp "$app/../update-keys" "$root/update-keys"; fi
  export ZOR_TEST_APP_DIR=$root/app
fi

export HOME=$root/home
export XDG_RUNTIME_DIR=$root/runtime
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
# No session bus: nothing a test starts reaches a bus another test shares
# (a test that needs one starts its own).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/runtime/no-bus"
cd "$root"

copy="$root/bin/${program##*/}"
if [ "$xvfb" -eq 0 ]; then
  exec "$copy" "$@"
fi

# Xvfb writes the display number it took to the descriptor once it listens.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$root/display" >"$root/xvfb.log" 2>&1 &
xpid=$!
stop_x() { kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; }
trap stop_x EXIT
trap 'exit 143' TERM INT
for _ in $(seq 300); do
  [ -s "$root/display" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$root/display" ]; then
  echo "own-folder: Xvfb did not start" >&2
  cat "$root/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$root/display")"
unset XAUTHORITY
rc=0
"$copy" "$@" || rc=$?
exit "$rc"
