#!/usr/bin/env bash
# Installs what is missing, builds Tofra and starts the viewer on FOLDER
# (without one, on a demo folder of generated videos and their frames).
# usage: ./run.sh [FOLDER]
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps" --runtime
cmake -S "$here" -B "$here/build/run" -DCMAKE_BUILD_TYPE=Release -DTOFRA_TESTS=OFF -DTOFRA_BENCH=OFF >/dev/null
cmake --build "$here/build/run" -j "$(nproc)" >/dev/null
[ $# -gt 0 ] || set -- "$("$here/scripts/make-demo" "$here/build/run/bin")"
exec "$here/build/run/bin/tofra" "$@"
