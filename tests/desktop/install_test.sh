#!/usr/bin/env bash
# The installed game: `cmake --install` puts everything inside the prefix, the desktop entry and
# the metainfo validate, and the installed binary plays on the content it finds by itself.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix=/opt/tandelo-test
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >"$work/install.log"
installed="$work/root$prefix"

outside="$(find "$work/root" -mindepth 1 \( -type f -o -type l \) -not -path "$installed/*")"
if [ -n "$outside" ]; then
  echo "installed outside the prefix:"; echo "$outside"; exit 1
fi
for f in bin/tandelo share/applications/com.quillbrook.tandelo.desktop \
         share/metainfo/com.quillbrook.tandelo.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.quillbrook.tandelo.svg share/tandelo/MainScreen_Bg.png; do
  [ -e "$installed/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ ! -e "$installed/share/tandelo/.keys" ] || { echo "the generator's cache was installed"; exit 1; }

desktop-file-validate "$installed/share/applications/com.quillbrook.tandelo.desktop"
appstreamcli validate --no-net "$installed/share/metainfo/com.quillbrook.tandelo.metainfo.xml"

# No --content: the binary finds share/tandelo beside its bin folder. A missing file would be
# logged in the dump.
printf 'wait 2\nexpect scene MainScreen\ndump %s/state.json\n' "$work" >"$work/script.txt"
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$installed/bin/tandelo" --script "$work/script.txt" \
  --writable "$work/writable" --pictures "$work/album"
grep -q '"log": \[\],' "$work/state.json" || { echo "the installed game logged problems:"; grep -A8 '"log"' "$work/state.json"; exit 1; }
echo "installed into $prefix: ok"
