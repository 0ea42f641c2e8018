#!/bin/bash
# Builds everything and starts the configuration tool in the game's data
# directory (build/data), where the game reads the files it writes.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tools/deps.sh"
trudgel_ensure_packages
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$here/build"
mkdir -p "$here/build/data"
cd "$here/build/data"
exec "$here/build/trudconf"
