#!/usr/bin/env bash
# Installs what is missing, builds, makes the Debian package and installs it: the program is then
# in the desktop's menu and on the PATH as "tallyrook".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
rm -rf build/package
(cd build && cpack -G DEB -B package)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
deb=$(ls "$PWD"/build/package/tallyrook_*.deb)
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb"
echo "Installed $(basename "$deb"); start it from the menu or with: tallyrook"
