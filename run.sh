#!/usr/bin/env bash
# Installs what is missing, builds Tofra and starts the viewer on FOLDER.
# usage: ./run.sh [FOLDER]
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps" --runtime
cmake -S "$here" -B "$here/build/run" -DCMAKE_BUILD_TYPE=Release -DTOFRA_TESTS=OFF -DTOFRA_BENCH=OFF >/dev/null
cmake --build "$here/build/run" -j "$(nproc)" >/dev/null
exec "$here/build/run/bin/tofra" "$@"
