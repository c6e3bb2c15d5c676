#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

install_packages
build

# The demo databases are made on first use, in the folder the program looks in by default.
DATA_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/bensatonio"
if [ ! -f "$DATA_DIR/fatura.fdb" ]; then
  echo "== criando os bancos de dados de demonstração em $DATA_DIR"
  "$BUILD_DIR/tools/admin/bensat-admin" init --demo --dir "$DATA_DIR"
fi

exec "$BUILD_DIR/src/app/bensatonio" "$@"
