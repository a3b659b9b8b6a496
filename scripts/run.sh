#!/usr/bin/env bash
# Builds Drowsel and shows what was built.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

echo "drowsel: built programs in $BUILD_DIR/bin and savers in $BUILD_DIR/savers:"
ls -1 "$BUILD_DIR/savers" 2>/dev/null | sed 's/^/  /' || true
