#!/usr/bin/env bash
# Builds the game if needed and starts it: in a window, or headless when given a scenario
# (tools/play.sh --headless --script tests/scenarios/title.txt).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/tools/setup.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANDELO_TESTS=OFF -DTANDELO_BENCH=OFF >&2
exec "$top/build/tandelo" --content "$top/build/content" "$@"
