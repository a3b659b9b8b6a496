#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the programs and the savers and starts drowsel-runner: the savers in two windows, chosen from a
# pop-up. With no display it draws Patchwork off screen into an image instead and says where it put it.
set -euo pipefail
# Only the programs and the savers: a first run need not compile the tests and benchmarks.
DROWSEL_BUILD_TARGETS="drowsel drowsel-runner savers"
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/bin/drowsel-runner" "$@"
fi
echo "drowsel: no display here; drawing Patchwork off screen instead"
exec "$BUILD_DIR/bin/drowsel" --frames 60 --size 800x600 --output "$BUILD_DIR/patchwork.png" Patchwork "$@"
