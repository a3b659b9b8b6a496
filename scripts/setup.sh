#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Drowsel needs to build and run (Debian packages), then configures and builds into build/.
# Sourced by run.sh (which builds only what running needs) and test.sh (everything); safe to run again: it
# only installs what is missing.
set -euo pipefail

DROWSEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$DROWSEL_ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6opengl6-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-dev libegl-mesa0 libxcb1-dev libxcb-screensaver0-dev libxcb-dpms0-dev
  libpugixml-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev libx11-dev
  xvfb xauth dbus xdotool x11-xserver-utils
  qt6-wayland libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols
  sway grim wtype
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
  xfonts-base xfonts-75dpi xfonts-100dpi zlib1g-dev
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n appstream desktop-file-utils
)

# DROWSEL_EXTRA_PACKAGES: what a script needs besides (package.sh: the tools that make and check packages).
read -r -a extra <<< "${DROWSEL_EXTRA_PACKAGES:-}"
PACKAGES+=("${extra[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "drowsel: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S "$DROWSEL_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# DROWSEL_BUILD_TARGETS narrows the build (run.sh needs only the programs and the savers); all by default.
read -r -a targets <<< "${DROWSEL_BUILD_TARGETS:-all}"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${targets[@]}"
