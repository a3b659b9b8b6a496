#!/usr/bin/env bash
# Builds the drowsel program and the savers and runs the Patchwork saver in a window. With no display it
# draws frames off screen into an image instead and says where it put it.
set -euo pipefail
# Only the programs and the savers: a first run need not compile the tests and benchmarks.
DROWSEL_BUILD_TARGETS="drowsel savers"
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/bin/drowsel" Patchwork "$@"
fi
echo "drowsel: no display here; drawing Patchwork off screen instead"
exec "$BUILD_DIR/bin/drowsel" --frames 60 --size 800x600 --output "$BUILD_DIR/patchwork.png" Patchwork "$@"
