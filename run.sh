#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

install_packages
build
exec "$BUILD_DIR/src/app/bensatonio" "$@"
