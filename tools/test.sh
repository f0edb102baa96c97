#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (the optimised build).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=8G
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default
