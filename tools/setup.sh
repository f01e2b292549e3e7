#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds
# one build tree. Usage: tools/setup.sh BUILD_DIR [extra cmake options...]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?build folder}"
shift

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libmpg123-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev zlib1g-dev liblz4-dev libfreetype-dev libicu-dev nlohmann-json3-dev libpugixml-dev
  googletest libgtest-dev libbenchmark-dev
  libcairo2-dev espeak-ng lame sox fonts-dejavu-core fonts-liberation2 fonts-symbola
  file desktop-file-utils appstream default-jdk-headless
)
# Fuzzing (tools/fuzz.sh) needs clang and its fuzzer runtime; other builds do not wait for them.
[ "${TANDELO_FUZZ:-}" = 1 ] && packages+=(clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# TANDELO_PACKAGES_ONLY=1: the packages alone (tools/play.sh on a tree that is already there).
[ "${TANDELO_PACKAGES_ONLY:-}" = 1 ] && exit 0

cmake -S "$top" -B "$top/$build" -G Ninja "$@"
# TANDELO_JOBS caps the build jobs on a machine shared with other work (default: every core).
cmake --build "$top/$build" --parallel "${TANDELO_JOBS:-$(nproc)}"
