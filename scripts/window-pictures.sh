#!/usr/bin/env bash
# Runs a scene of the picture program on a virtual X display with a plain
# window manager (for the title bars); the scene takes its own pictures of its
# windows into OUT.
#   window-pictures.sh SCENE OUT
set -euo pipefail
cd "$(dirname "$0")/.."
SCENE=$1 OUT=$2
cmake --build build --target screenshots >/dev/null
mkdir -p "$OUT"
export SCENE OUT
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  command -v twm >/dev/null && { LANG=C twm -f scripts/twmrc 2>/dev/null & sleep 1; }
  build/tools/screenshots "$SCENE" "$OUT"'
