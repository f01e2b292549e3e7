#!/usr/bin/env bash
# A built tree has nothing left to do for the game: no step of the game or its content runs
# every time, so tools/play.sh neither rebuilds nor relinks it when nothing changed.
# Usage: settled_build_test.sh BUILD_DIR
set -euo pipefail
out="$(cmake --build "$1" --target tandelo 2>&1)"
if ! grep -q "no work to do" <<<"$out"; then
  echo "building the game again did work:"; echo "$out"; exit 1
fi
