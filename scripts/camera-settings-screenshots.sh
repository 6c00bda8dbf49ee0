#!/usr/bin/env bash
# Pictures of the whole virtual screen with the register window's Configuração
# page over the console's synthetic cameras: the webcam mode, then the
# capture-card mode; written to build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/screen-pictures.sh camera-settings "${1:-$(pwd)/build/screens}" \
  config-webcam config-capture-card
