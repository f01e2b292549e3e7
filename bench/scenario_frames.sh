#!/usr/bin/env bash
# The frame figures of every level's scenario scripts in one run: for each script, the median,
# 99th percentile and worst frame (update + draw, ms) with the scene of the worst, and the peak
# resident memory and GPU storage. Run by hand after tools/play.sh has built build/; the machine
# is shared, so compare runs made side by side and read the medians.
#   LP_NUM_THREADS=2 bench/scenario_frames.sh [SCRIPT...]   (default: tests/*/scenarios/*.txt)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$top/build/tandelo"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=("$top"/tests/*/scenarios/*.txt)

printf '%-48s %7s %7s %8s  %-28s %8s %8s\n' "script (LP_NUM_THREADS=$LP_NUM_THREADS)" median p99 worst "worst in" "peak MB" "GPU MB"
for script in "${scripts[@]}"; do
  script="$(realpath "$script")"
  name="${script#"$top"/tests/}"
  stats="$work/frames.txt"
  # Scripts that end the game or fail still leave their frames; the figures are what counts here.
  (cd "$work" && "$bin" --headless --content "$top/build/content" --writable "$work/w" --pictures "$work/p" \
    --script "$script" --frame-stats "$stats" >/dev/null 2>&1) || true
  python3 - "$name" "$stats" <<'PY'
import sys
name, path = sys.argv[1], sys.argv[2]
rows = [line.split() for line in open(path) if line.strip() and not line.startswith("#")]
if not rows:
    print(f"{name:<48} no frames")
    sys.exit()
frames = sorted(float(r[3]) + float(r[4]) for r in rows)
worst = max(rows, key=lambda r: float(r[3]) + float(r[4]))
where = f"{worst[2]} @{float(worst[1]):.1f}s"
peak = max(int(r[7]) for r in rows) / 1024
gpu = max(int(r[8]) for r in rows) / 1024 if len(rows[0]) > 8 else float("nan")
p99 = frames[min(len(frames) - 1, int(len(frames) * 0.99))]
print(f"{name:<48} {frames[len(frames) // 2]:7.2f} {p99:7.2f} {frames[-1]:8.2f}  {where:<28} {peak:8.1f} {gpu:8.1f}")
PY
done
