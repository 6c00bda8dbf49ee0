#!/usr/bin/env bash
# Installs every Debian package the desk, its installer, tests and benchmarks need.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6printsupport6
  qt6-qpa-plugins libgl-dev
  # Qt's own dialogs (files, printing) in Brazilian Portuguese
  qt6-translations-l10n
  libsqlite3-dev sqlite3 libpq-dev postgresql postgresql-client postgresql-common
  libv4l-dev zlib1g-dev libsodium-dev libjpeg-dev
  fonts-liberation2 poppler-utils xvfb xauth imagemagick twm xfonts-base
  libxcb1-dev
  # independent readers of the exported metafiles, for the tests
  libwmf-bin fonts-urw-base35 emf2svg
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
