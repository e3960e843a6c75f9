#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent and non-interactive; run as root (or through sudo when available).
# Every package is named here: nothing is left to "recommends", which this
# script does not install (the fuzz build links clang's sanitizer run-times
# from libclang-rt-14-dev; TLS needs the system's certificates).
set -euo pipefail

PKGS=(
  g++ cmake ninja-build ccache pkg-config
  qtbase5-dev qtdeclarative5-dev qtwebengine5-dev libqt5webchannel5-dev libqt5websockets5-dev
  qtmultimedia5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools
  qttranslations5-l10n
  qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-window2
  qml-module-qtquick-layouts qml-module-qtwebengine qml-module-qtwebchannel
  qml-module-qtmultimedia libqt5multimedia5-plugins qml-module-qtquick-shapes qml-module-qtquick-controls
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools gstreamer1.0-plugins-bad
  libcurl4-openssl-dev libyuv-dev libssl-dev openssl
  xvfb xauth xdotool ngircd libcommuni-dev
  dbus
  libbenchmark-dev clang libfuzzer-14-dev libclang-rt-14-dev
  ca-certificates curl p7zip-full python3 procps
  libsodium-dev libarchive-dev
  qtkeychain-qt5-dev
  fonts-wqy-microhei
  nodejs
  # Profiling a lesson soak (tools/soak.sh: ZOR_SOAK_PERF samples the
  # classroom with call graphs, ZOR_SOAK_HEAPTRACK its heap).
  linux-perf heaptrack
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
# ngircd's package starts a system daemon where systemd runs; tests use their own instance.
if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet ngircd 2>/dev/null; then
  $SUDO systemctl stop ngircd || true
fi
