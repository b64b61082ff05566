#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs from there: the
# programs must find their language files and help pages in share/kestrum.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in bin/kestrum bin/kestrum-mrp share/kestrum/english.txt share/kestrum/help/index.html \
         share/applications/kestrum-mrp.desktop share/icons/hicolor/scalable/apps/kestrum-mrp.svg; do
  [ -e "$tmp/usr/$f" ] || { echo "missing after install: $f"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/usr/share/applications/kestrum-mrp.desktop"
fi
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
version=$("$tmp/usr/bin/kestrum" --version)
[[ $version =~ ^kestrum\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "bad version line: $version"; exit 1; }
info=$("$tmp/usr/bin/kestrum" --data "$tmp/shop" info)
grep -qx 'PART 0' <<<"$info" || { echo "installed kestrum info did not list an empty PART table:"; echo "$info"; exit 1; }
# The desktop program must start and keep running; it is stopped after a moment.
set +e
timeout 4 "$tmp/usr/bin/kestrum-mrp" --data "$tmp/shop" >"$tmp/mrp.log" 2>&1
rc=$?
set -e
if [ $rc -ne 124 ]; then
  echo "installed kestrum-mrp ended early with status $rc:"; cat "$tmp/mrp.log"; exit 1
fi
echo "installed programs run"
