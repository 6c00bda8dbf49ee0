#!/usr/bin/env bash
# Pictures of the minutes window with a contested memorandum on view, then
# with the confirm login box open, on a virtual X display with a plain window
# manager (for the title bar), written to build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/window-pictures.sh minutes "${1:-$(pwd)/build/screens}"
