#!/usr/bin/env bash
# Start-up time to the first drawn title frame (headless) and peak memory of a tour through
# title → map → playground → map → title. Run by hand after tools/play.sh has built build/.
#   bench/startup.sh [RUNS]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$top/build/tandelo"
runs="${1:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$bin" --headless --script "$top/bench/scenarios/first_frame.txt" --writable "$work/w" >/dev/null 2>&1
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "headless start to first drawn title frame (whole process, ${runs} runs): median ${median} ms"

/usr/bin/time -v "$bin" --headless --script "$top/bench/scenarios/tour.txt" --writable "$work/w" \
  >/dev/null 2>"$work/time.txt" || true
peak=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
echo "peak memory, title -> map -> playground -> map -> title (headless, drawing): $((peak / 1024)) MB"
