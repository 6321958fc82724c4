#!/usr/bin/env bash
# Installs every Debian package the project needs. Quick when all are present;
# uses sudo only when something is missing and we are not root.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils firebird3.0-server
  qt6-base-dev qt6-translations-l10n fonts-dejavu-core xvfb xauth openbox xdotool x11-utils poppler-utils
  libxlsxwriter-dev libzip-dev libssl-dev zlib1g-dev
  libreoffice-calc-nogui libreoffice-writer-nogui
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
