#!/usr/bin/env bash
# Pictures of the whole virtual screen with the print preview window: a visits
# report of several pages, the search results with the export panel, a page
# of badges, the visits loaded from a prepared report over them, and the
# "Abrir relatório" and printer set-up dialogs, written to build/screens/ (or
# the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/screen-pictures.sh preview "${1:-$(pwd)/build/screens}" \
  preview-visits preview-search-export preview-badges preview-loaded preview-open-dialog preview-print-setup
