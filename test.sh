#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first on embedded database
# files, then the database tests again against a Firebird server started on loopback.
#   ./test.sh --long   also fuzzes the validators and text helpers, and the import's spreadsheet
#                      readers, for a minute each (clang).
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

if [ "${1:-}" = "--long" ]; then
  echo "== fuzzing the validators (60 s)"
  command -v clang++ >/dev/null || { as_root apt-get update -qq; DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq clang libclang-rt-14-dev; }
  CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DBENSAT_BUILD_BENCH=OFF >/dev/null
  cmake --build "$ROOT/build-fuzz" --target fuzz_validators fuzz_sheets
  mkdir -p "$ROOT/build-fuzz/corpus"
  "$ROOT/build-fuzz/tests/fuzz/fuzz_validators" -max_total_time=60 "$ROOT/build-fuzz/corpus"
  echo "== fuzzing the spreadsheet readers of the asset import (60 s)"
  mkdir -p "$ROOT/build-fuzz/corpus-sheets"
  "$ROOT/build-fuzz/tests/fuzz/fuzz_sheets" -max_total_time=60 -rss_limit_mb=1024 "$ROOT/build-fuzz/corpus-sheets"
fi
