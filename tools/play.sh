#!/usr/bin/env bash
# Builds the game if needed and starts it: in a window, or headless when given a scenario
# (tools/play.sh --headless --script tests/scenarios/title.txt).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -f "$top/build/build.ninja" ]; then
  # The tree is there: it keeps its own options (setting them again would regenerate it), the
  # build re-runs CMake by itself when a CMake file changed, and only the game and its content
  # are brought up to date, so that nothing is built or linked when nothing changed.
  TANDELO_PACKAGES_ONLY=1 "$top/tools/setup.sh" build >&2
  cmake --build "$top/build" --target tandelo --parallel "${TANDELO_JOBS:-$(nproc)}" >&2
else
  "$top/tools/setup.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANDELO_TESTS=OFF -DTANDELO_BENCH=OFF >&2
fi
exec "$top/build/tandelo" --content "$top/build/content" "$@"
