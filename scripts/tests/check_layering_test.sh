#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-layering on a small tree of its own: each kind of fault is named with
# its file and line, and what the rule allows passes.
set -eu
check=$(dirname "$0")/../check-layering
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/logic" "$tree/platform/x11" "$tree/jpeg" "$tree/logic/tests"

printf '// logic\n#include <xcb/xcb.h>\n' >"$tree/logic/direct.cpp"
printf '// logic\n#include "logic/wrap.h"\n' >"$tree/logic/through.cpp"
printf '#pragma once\n#include <vector>\n#include <jpeglib.h>\n' >"$tree/logic/wrap.h"
printf '#include "logic/clean.h"\n' >"$tree/logic/clean.cpp"
printf '#pragma once\n#include <string>\n' >"$tree/logic/clean.h"
printf '#include <xcb/xcb.h>\n#include <mpv/client.h>\n' >"$tree/platform/x11/window.cpp"
printf '#include <cstdio>\n#include <jpeglib.h>\n' >"$tree/jpeg/decoder.cpp"
printf '#include "jpeg/decoder.h"\n#include <xcb/xcb.h>\n' >"$tree/logic/tests/window_test.cpp"
printf 'add_library(logic)\ntarget_link_libraries(logic PRIVATE PkgConfig::MPV)\n' >"$tree/logic/CMakeLists.txt"

manifest=$tree/manifest.txt
cat >"$manifest" <<'ROWS'
logic/direct.cpp|logic|logic|MPV|program
logic/through.cpp|logic|logic|MPV|program
logic/clean.cpp|logic|logic|MPV|program
platform/x11/window.cpp|x11|platform/x11|XCB,MPV|program
jpeg/decoder.cpp|tofra_jpeg|jpeg|JPEG|program
logic/tests/window_test.cpp|window_test|logic|XCB|test
ROWS

status=0
out=$("$check" "$tree" "$manifest" 2>&1) || status=$?
echo "$out"
failed=0
expect() {
  if ! grep -qF -- "$1" <<<"$out"; then
    echo "FAIL: missing: $1" >&2
    failed=1
  fi
}
refuse() {
  if grep -qF -- "$1" <<<"$out"; then
    echo "FAIL: unexpected: $1" >&2
    failed=1
  fi
}
[ $status -eq 1 ] || { echo "FAIL: exit status $status, expected 1" >&2; failed=1; }
expect "logic/direct.cpp:2: includes <xcb/xcb.h>"
expect "logic/wrap.h:3: includes <jpeglib.h>, which reaches logic/through.cpp (through logic/through.cpp:2)"
expect "logic/CMakeLists.txt:2: target logic links PkgConfig::MPV"
expect "check-layering: 3 layering fault(s)"
refuse "clean"
refuse "platform/x11"
refuse "jpeg/decoder.cpp"
refuse "window_test"

# The same tree without the faults passes.
rm "$tree/logic/direct.cpp" "$tree/logic/through.cpp"
sed -i '/^logic\/direct.cpp\|^logic\/through.cpp/d' "$manifest"
printf 'add_library(logic)\n' >"$tree/logic/CMakeLists.txt"
sed -i 's/|logic|logic|MPV|/|logic|logic||/' "$manifest"
if ! out=$("$check" "$tree" "$manifest" 2>&1); then
  echo "$out"
  echo "FAIL: a tree that keeps the layering was refused" >&2
  failed=1
fi
exit $failed
