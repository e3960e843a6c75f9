#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent and non-interactive; run as root (or through sudo when available).
# Every package is named here: nothing is left to "recommends", which this
# script does not install (the fuzz build links clang's sanitizer run-times
# from libclang-rt-14-dev; TLS needs the system's certificates).
set -euo pipefail

# Each line says what needs the packages on it.
PKGS=(
  g++ cmake ninja-build pkg-config            # the build (pkg-config finds libsodium for the fuzz build)
  ccache                                      # faster rebuilds; the build uses it when present
  qtbase5-dev qtdeclarative5-dev qtwebengine5-dev libqt5webchannel5-dev libqt5websockets5-dev
  qtmultimedia5-dev libqt5svg5-dev            # the Qt modules the programs link
  qttools5-dev qttools5-dev-tools             # Qt Linguist's CMake module and lrelease: the programs' translations
  qttranslations5-l10n                        # Qt's own Chinese translations, compiled into the classroom
  qml-module-qtquick2 qml-module-qtquick-shapes qml-module-qtquick-controls
  qml-module-qtwebengine qml-module-qtwebchannel   # what the QML scenes import (board, shapes, courseware)
  libqt5multimedia5-plugins                   # Qt Multimedia's GStreamer back end: replay, sounds, camera
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good  # playing the WebM/VP8 recordings
  gstreamer1.0-plugins-bad                    # fakeaudiosink: silent, clocked playback in the replay tests
  gstreamer1.0-tools                          # gst-launch-1.0 makes the lesson recording at build time
  libcurl4-openssl-dev                        # CurlPipe
  libyuv-dev                                  # the video frame path
  libssl-dev openssl                          # TLS; openssl makes the development service's certificate
  libsodium-dev libarchive-dev                # update signatures and package unpacking
  qtkeychain-qt5-dev                          # remembered passwords in the Secret Service
  ca-certificates                             # the system's certificates for TLS
  ngircd                                      # the lesson's chat server (run, tests, soak)
  xvfb xauth                                  # Xvfb for tests and unattended runs; xvfb-run needs xauth
  xdotool                                     # the student program test clicks the real window
  dbus                                        # dbus-daemon: the screen-saver test's private session bus
  fonts-wqy-microhei                          # a font with Chinese glyphs for the programs' texts
  nodejs                                      # the bridge's page-script tests
  libbenchmark-dev                            # benchmarks (bench/)
  clang libfuzzer-14-dev libclang-rt-14-dev   # fuzz targets and the sanitizer soak
  llvm-14                                     # llvm-symbolizer: sanitizer reports name their frames, which leak suppressions match
  curl                                        # the updater benchmark's bare download reference
  python3 procps                              # the soak's summary and its process samples
  linux-perf heaptrack                        # profiling a soak (tools/soak.sh: ZOR_SOAK_PERF, ZOR_SOAK_HEAPTRACK)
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
