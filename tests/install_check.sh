#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed tree from another folder.
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/tallyrook share/tallyrook/r_template.dat share/tallyrook/f_template.dat share/tallyrook/k_template.dat \
         share/tallyrook/e_template.dat share/tallyrook/p_template.dat \
         share/applications/tallyrook.desktop share/icons/hicolor/scalable/apps/tallyrook.svg; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Categories=Office;Finance;$' "$prefix/share/applications/tallyrook.desktop"
cp "$build/tests/install_check" "$prefix/bin/"
cd /
"$prefix/bin/install_check"
