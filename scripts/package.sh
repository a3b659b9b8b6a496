#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the programs and savers and makes the Debian packages build/drowsel_<version>_<arch>.deb and
# build/drowsel-dev_<version>_<arch>.deb, then shows what lintian says of them.
set -euo pipefail
# drowsel_saver is the framework archive that drowsel-dev installs.
DROWSEL_BUILD_TARGETS="drowsel drowsel-runner drowsel-daemon drowsel-settings savers drowsel_saver" \
  DROWSEL_EXTRA_PACKAGES="file lintian" \
  source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$BUILD_DIR"
rm -f drowsel_*.deb drowsel-dev_*.deb
cpack -G DEB
packages=(drowsel_*.deb drowsel-dev_*.deb)
ls "${packages[@]/#/$BUILD_DIR/}"
# Errors fail the script; warnings are shown, and pedantic notes too.
lintian --pedantic --fail-on error "${packages[@]}"
