#!/usr/bin/env bash
# Pictures of the whole virtual screen with the register window: the lock
# panel over a locked page, the visitor page with a portrait just taken, the
# destinations picker, the save-error panel (a keyword in use, a time that
# cannot be), and the doormen page after an administrator login; written to
# build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/screen-pictures.sh registers "${1:-$(pwd)/build/screens}" \
  register-lock-panel register-visitor-portrait register-picker register-save-error register-typed-time register-doormen
