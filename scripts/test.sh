#!/usr/bin/env bash
# Builds Drowsel and runs the whole test suite under a private X server with Mesa's software renderer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

cd "$BUILD_DIR"
export LIBGL_ALWAYS_SOFTWARE=1
# -noreset: the server would otherwise reset whenever its last client leaves, between two tests, and refuse
# the next test that connects during the reset.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@"
