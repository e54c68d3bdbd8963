#!/usr/bin/env bash
# Installs whatever Debian packages the build, the tests and the program need, then configures and builds.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev
  libgl-dev libvulkan-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  wkhtmltopdf poppler-utils fonts-liberation fonts-dejavu-core
  sqlite3 libsqlite3-dev xvfb xauth dpkg-dev
  libssl-dev libxml2-dev qtkeychain-qt6-dev libqrencode-dev zbar-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_type="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build build
