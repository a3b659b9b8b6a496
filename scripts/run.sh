#!/usr/bin/env bash
# Builds Drowsel and runs the Patchwork saver in a window. With no display it draws frames off screen
# into an image instead and says where it put it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/bin/drowsel" Patchwork "$@"
fi
echo "drowsel: no display here; drawing Patchwork off screen instead"
exec "$BUILD_DIR/bin/drowsel" --frames 60 --size 800x600 --output "$BUILD_DIR/patchwork.png" Patchwork "$@"
