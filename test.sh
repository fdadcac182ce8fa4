#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tofra twice (warnings as errors; address and
# undefined-behaviour sanitizers with clang, which also builds the fuzzers),
# builds the tests of our own threads a third time with ThreadSanitizer, and
# runs every test of the three builds headless, then clang-tidy over the tree
# (formatting and layering are tests of their own). Ends with the summaries.
set -eu
cd "$(dirname "$0")"
scripts/install-deps
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOFRA_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTOFRA_WERROR=ON \
  -DTOFRA_SANITIZE=ON -DTOFRA_FUZZ=ON -DTOFRA_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/sanitize -j "$jobs"

cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOFRA_WERROR=ON \
  -DTOFRA_TSAN=ON -DTOFRA_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/tsan -j "$jobs" --target tofra_thread_tests

status=0
echo "== release build"
ctest --test-dir build/release --output-on-failure -j "$jobs" || status=1
echo "== sanitizer build"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs" || status=1
echo "== thread sanitizer build"
ctest --test-dir build/tsan --output-on-failure -j "$jobs" || status=1
echo "== clang-tidy"
scripts/check-tidy build/release "$jobs" || status=1
exit $status
