#!/usr/bin/env bash
# Pictures of the installer's splash and of each wizard page on a virtual X
# display, written to build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-$(pwd)/build/screens}
cmake --build build --target screenshots >/dev/null
mkdir -p "$OUT"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" build/tools/screenshots installer "$OUT"
