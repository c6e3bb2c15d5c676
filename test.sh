#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first on embedded database
# files, then the database tests again against a Firebird server started on loopback.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

install_packages
build

export QT_QPA_PLATFORM=offscreen

echo "== tests on embedded databases"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j 2

echo "== database tests on a Firebird server"
source "$ROOT/scripts/fbserver.sh"
start_fbserver
trap stop_fbserver EXIT
BENSAT_TEST_SERVER="localhost/$FB_PORT" BENSAT_TEST_PASSWORD="$FB_PASSWORD" BENSAT_TEST_SERVER_DIR="$FB_DATA" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j 2 -L db
