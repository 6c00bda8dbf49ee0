#!/usr/bin/env bash
# Pictures of the main window before and after login on a virtual X display
# with a plain window manager (for the title bar), written to build/screens/
# (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/window-pictures.sh console "${1:-$(pwd)/build/screens}"
