#!/usr/bin/env bash
# Builds the programs and savers and makes the Debian package build/drowsel_<version>_<arch>.deb.
set -euo pipefail
DROWSEL_BUILD_TARGETS="drowsel drowsel-runner drowsel-daemon savers" \
  source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$BUILD_DIR"
cpack -G DEB
ls "$BUILD_DIR"/drowsel_*.deb
