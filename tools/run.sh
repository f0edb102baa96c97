#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it. Arguments go to the program.
set -euo pipefail
# The game runs in the caller's folder: relative paths and the headless picture land there.
caller="$PWD"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$PWD"
bash tools/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=8G
cmake --preset default >/dev/null
cmake --build --preset default
if [ -x build/default/app/korvane ]; then
    cd "$caller"
    exec "$repo/build/default/app/korvane" "$@"
fi
# Until the screens exist the main job is the match tool.
exec build/default/tools/korvane-cli play "$@"
