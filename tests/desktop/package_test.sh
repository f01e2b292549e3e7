#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` builds it with the libraries and drivers it needs, it holds
# nothing outside /usr, apt can install it (simulated: nothing on this machine changes), and the
# game in it runs. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/tandelo_*.deb)"

depends="$(dpkg-deb -f "$deb" Depends)"
for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 libfreetype6 libegl1 libgles2 libegl-mesa0 \
            libgl1-mesa-dri fonts-dejavu-core; do
  grep -qE "(^|, )$need( |,|$)" <<<"$depends" || { echo "Depends lacks $need: $depends"; exit 1; }
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files.txt"
outside="$(grep -vE '^\./(usr/.*)?$' "$work/files.txt" || true)"
[ -z "$outside" ] || { echo "the package holds files outside /usr:"; echo "$outside"; exit 1; }
grep -qx '\./usr/share/tandelo/MainScreen_Bg.png' "$work/files.txt" || { echo "no content in the package"; exit 1; }

apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
grep -qE '^Inst tandelo |tandelo is already the newest version' "$work/apt.log" || { cat "$work/apt.log"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
printf 'wait 1\nexpect scene MainScreen\n' >"$work/script.txt"
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$work/root/usr/bin/tandelo" --script "$work/script.txt" \
  --writable "$work/writable" --pictures "$work/album"
echo "$(basename "$deb"): ok"
