#!/usr/bin/env bash
# Pictures of the whole virtual screen during a check-in: the forecast panel,
# then the lists with the entry photos, written to build/screens/ (or the
# folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-$(pwd)/build/screens}
cmake --build build --target console_visit_screenshots >/dev/null
mkdir -p "$OUT"
rm -f "$OUT"/*.ready "$OUT"/*.taken
export OUT
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  build/bin/console_visit_screenshots "$OUT" &
  program=$!
  for name in visit-forecast-panel visit-lists-photos; do
    for _ in $(seq 300); do [ -e "$OUT/$name.ready" ] || ! kill -0 $program 2>/dev/null && break; sleep 0.1; done
    [ -e "$OUT/$name.ready" ] || break
    import -window root "$OUT/$name.png"
    echo "wrote $OUT/$name.png"
    touch "$OUT/$name.taken"
  done
  wait $program'
rm -f "$OUT"/*.ready "$OUT"/*.taken
