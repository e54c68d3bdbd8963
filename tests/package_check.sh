#!/usr/bin/env bash
# Builds the .deb from the build folder and shows that it names what the program loads at run time.
set -euo pipefail
build="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log") || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
info=$(dpkg-deb --info "$deb")
echo "$info" | grep '^ Depends:'
for dep in libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n wkhtmltopdf fonts-liberation libqt6widgets6 libsqlite3-0; do
  echo "$info" | grep '^ Depends:' | grep -q "$dep" || { echo "the package does not depend on $dep"; exit 1; }
done
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/tallyrook ./usr/share/tallyrook/r_template.dat ./usr/share/applications/tallyrook.desktop; do
  echo "$contents" | grep -q " $f\$" || { echo "the package lacks $f"; exit 1; }
done
