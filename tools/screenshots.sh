#!/usr/bin/env bash
# Draws the README's screenshots headless with the generated placeholder content. Each level's
# picture is taken part-way through that level's own scenario script: the script is played up
# to the first line matching a marker, a short wait lets the moment settle, and the frame is
# saved. Reusing the test scripts keeps the pictures in step with the levels as they change.
#   tools/screenshots.sh [OUT_DIR]   (default docs/screenshots; builds the game if needed)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$top/docs/screenshots}" && cd "${1:-$top/docs/screenshots}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | scenario script | marker: the first line NOT played | seconds to wait before the shot
shots=(
  "title|tests/levels_playground/scenarios/playthrough.txt|^tap 664 293|0"
  "map|tests/levels_playground/scenarios/playthrough.txt|^expect scene LevelScreen|0.1"
  "playground|tests/levels_playground/scenarios/playthrough.txt|^move 667 752|0.1"
  "canteen|tests/levels_canteen/scenarios/burger.txt|^# Serving|13"
  "puzzleroom|tests/levels_puzzleroom/scenarios/playthrough.txt|piece 10|0.6"
  "classroom|tests/levels_classroom/scenarios/playthrough.txt|^# The alphabet|0.5"
  "diary|tests/levels_diary/scenarios/playthrough.txt|^key back|0.2"
  "painting|tests/levels_painting/scenarios/playthrough.txt|^# A photo|0.3"
  "pets|tests/levels_pets/scenarios/cat.txt|^# The scissors|0.3"
)

for entry in "${shots[@]}"; do
  IFS='|' read -r name script marker settle <<<"$entry"
  cut="$(grep -n -m1 -E "$marker" "$top/$script" | cut -d: -f1 || true)"
  if [ -z "$cut" ]; then
    echo "screenshots: '$marker' is no longer in $script; pick another moment for $name" >&2
    exit 1
  fi
  head -n "$((cut - 1))" "$top/$script" >"$work/$name.txt"
  printf 'wait %s\nshot %s\n' "$settle" "$out/$name.png" >>"$work/$name.txt"
  "$top/tools/play.sh" --headless --writable "$work/$name-files" --pictures "$work/$name-album" \
    --script "$work/$name.txt" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; exit 1; }
  echo "$out/$name.png"
done
