#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when all are present.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libsqlite3-dev libsqlite3-0 sqlite3 libpq-dev postgresql
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  poppler-utils zbar-tools desktop-file-utils
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-liberation2 fonts-open-sans
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
