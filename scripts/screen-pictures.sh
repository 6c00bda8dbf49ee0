#!/usr/bin/env bash
# Runs a scene of the picture program on a virtual X display and takes a
# picture of the whole screen each time the program says it is ready
# (NAME.ready), telling it when the picture is taken (NAME.taken).
#   screen-pictures.sh SCENE OUT NAME...
set -euo pipefail
cd "$(dirname "$0")/.."
SCENE=$1 OUT=$2
shift 2
cmake --build build --target screenshots >/dev/null
mkdir -p "$OUT"
rm -f "$OUT"/*.ready "$OUT"/*.taken
export SCENE OUT NAMES="$*"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  build/tools/screenshots "$SCENE" "$OUT" &
  program=$!
  for name in $NAMES; do
    for _ in $(seq 300); do [ -e "$OUT/$name.ready" ] || ! kill -0 $program 2>/dev/null && break; sleep 0.1; done
    [ -e "$OUT/$name.ready" ] || break
    import -window root "$OUT/$name.png"
    echo "wrote $OUT/$name.png"
    touch "$OUT/$name.taken"
  done
  wait $program'
rm -f "$OUT"/*.ready "$OUT"/*.taken
