#!/usr/bin/env bash
# Times the similarity signatures of 3,000 generated 640×360 frames against
# findimagedupes' fingerprints of the same files, in one run, and prints the
# ratio of their rates. Both read the files from a warm page cache.
# usage: similarity_signatures.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
rate_tool="$build/bench/signature_rate"
[ -x "$rate_tool" ] || { echo "missing $rate_tool: build with -DTOFRA_BENCH=ON" >&2; exit 1; }
command -v findimagedupes >/dev/null || { echo "findimagedupes is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=3000
echo "generating $count frames of 640x360 (ffmpeg -q:v 2)..."
ffmpeg -loglevel error -f lavfi -i "testsrc2=size=640x360:rate=25" -frames:v "$count" \
  -q:v 2 "$work/clip.avi.%07d.jpg"
cat "$work"/*.jpg >/dev/null

ours_start=$(date +%s.%N)
"$rate_tool" "$work"
ours_end=$(date +%s.%N)

peer_start=$(date +%s.%N)
findimagedupes -q -n -f "$work/fingerprints.db" -- "$work" >/dev/null
peer_end=$(date +%s.%N)

awk -v n="$count" -v a="$ours_start" -v b="$ours_end" -v c="$peer_start" -v d="$peer_end" 'BEGIN {
  ours = n / (b - a); peer = n / (d - c)
  printf "tofra:          %8.1f pictures per second (%.2f s)\n", ours, b - a
  printf "findimagedupes: %8.1f pictures per second (%.2f s)\n", peer, d - c
  printf "ratio:          %8.1f x (target >= 10)\n", ours / peer
}'
