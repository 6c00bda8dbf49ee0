#!/usr/bin/env bash
# Pictures of the whole virtual screen with the register window's report page:
# each inner page with a result, then the visits report previewed, written to
# build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/screen-pictures.sh report-page "${1:-$(pwd)/build/screens}" \
  report-page-visitas report-page-visitantes report-page-memorando report-page-preview
