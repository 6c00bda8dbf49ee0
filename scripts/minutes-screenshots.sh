#!/usr/bin/env bash
# Pictures of the minutes window with a contested memorandum on view, then
# with the confirm login box open, on a virtual X display with a plain window
# manager (for the title bar), written to build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-$(pwd)/build/screens}
cmake --build build --target screenshots >/dev/null
mkdir -p "$OUT"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  command -v twm >/dev/null && { LANG=C twm -f scripts/twmrc 2>/dev/null & sleep 1; }
  build/tools/screenshots minutes "$0"' "$OUT"
