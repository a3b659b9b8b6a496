#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Drowsel and runs the whole test suite under a private X server with Mesa's software renderer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# The Wayland tests run a private headless sway, which refuses root: as root, they run it as this user.
if [ "$(id -u)" -eq 0 ] && ! id drowsel-test >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin drowsel-test
fi

cd "$BUILD_DIR"
export LIBGL_ALWAYS_SOFTWARE=1
# -noreset: the server would otherwise reset whenever its last client leaves, between two tests, and refuse
# the next test that connects during the reset.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@"
