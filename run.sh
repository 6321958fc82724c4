#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database on the first run
# and starts the program on the embedded server.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
INSTALL_DIR="build/pVetlan"
if [ ! -f "$INSTALL_DIR/DB/Vetlan.fdb" ]; then
  "$INSTALL_DIR/vetlan-createdb" --demo "$INSTALL_DIR/DB/Vetlan.fdb"
fi
cd "$INSTALL_DIR"
exec ./pVetlan
