#!/usr/bin/env bash
# The desk's report layouts over a sample desk: each layout as a PDF file and
# its pages as PNG pictures (pdftoppm), then pictures of the screen with the
# visits and the badges in the page viewer; all in build/screens/reports/ (or
# the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-$(pwd)/build/screens/reports}
scripts/screen-pictures.sh reports "$OUT" report-visits-viewer report-badges-viewer
for pdf in "$OUT"/*.PDF; do
  pdftoppm -r 60 -png "$pdf" "${pdf%.PDF}"
  echo "wrote ${pdf%.PDF}-*.png"
done
