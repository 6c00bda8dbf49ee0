#!/usr/bin/env bash
# Pictures of the main window before and after login on a virtual X display,
# written to build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-$(pwd)/build/screens}
cmake --build build --target console_screenshots >/dev/null
mkdir -p "$OUT"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/console_screenshots "$OUT"
