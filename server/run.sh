#!/usr/bin/env bash
# Builds the game's server and starts it; arguments go to korvane-server
# (for instance: --db korvane.db --dev-sign-in --port 8080).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=8G
cmake --preset default >/dev/null
cmake --build --preset default --target korvane-server
export KORVANE_DATA="${KORVANE_DATA:-$PWD}"
exec build/default/server/korvane-server "$@"
