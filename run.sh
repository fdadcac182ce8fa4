#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tofra and starts the viewer on FOLDER
# (without one, on a demo folder of generated videos and their frames).
# usage: ./run.sh [FOLDER]
set -eu -o pipefail
here="$(cd "$(dirname "$0")" && pwd)"
say() { echo "run.sh: $*" >&2; }

say "checking the Debian packages Tofra needs"
"$here/scripts/install-deps" --runtime
build="$here/build/run"
log="$build/build.log"
mkdir -p "$build"
say "configuring the build in build/run"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOFRA_TESTS=OFF -DTOFRA_BENCH=OFF >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; exit 1; }
say "building (log: build/run/build.log)"
# Only the progress figures reach the terminal.
progress() {
  while IFS= read -r line; do
    if [ -t 2 ] && [[ $line =~ ^(\[\ *[0-9]+%\]) ]]; then
      printf '\rrun.sh: building %s' "${BASH_REMATCH[1]}" >&2
    fi
  done
  if [ -t 2 ]; then echo >&2; fi
}
set +e
cmake --build "$build" -j "$(nproc)" 2>&1 | tee -a "$log" | progress
built=${PIPESTATUS[0]}
set -e
if [ "$built" != 0 ]; then
  tail -n 30 "$log" >&2
  exit 1
fi
if [ $# -eq 0 ]; then
  say "preparing the demo folder (the first time: cutting five generated videos into frames)"
  set -- "$("$here/scripts/make-demo" "$build/bin")"
fi
say "starting Tofra on $1"
"$build/bin/tofra" "$@" &
viewer=$!
# One line on how to begin, once the window is there.
while kill -0 "$viewer" 2>/dev/null; do
  if ! command -v xwininfo >/dev/null || xwininfo -root -tree 2>/dev/null | grep -q '"Tofra": ("tofra"'; then
    say "≫ opens the preview; Enter/Backspace step; Home full screen; Escape ends (docs/USER_GUIDE.md)"
    break
  fi
  sleep 0.2
done
wait "$viewer"
