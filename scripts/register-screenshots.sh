#!/usr/bin/env bash
# Pictures of the whole virtual screen with the register window: the lock
# panel over a locked page, the visitor page with a portrait just taken, and
# the destinations picker, the save-error panel, the doormen page after an administrator login; written to build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/screen-pictures.sh register_screenshots "${1:-$(pwd)/build/screens}" \
  register-lock-panel register-visitor-portrait register-picker register-save-error register-doormen
