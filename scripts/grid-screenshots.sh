#!/usr/bin/env bash
# Pictures of the console's lists over rows as wide as they come (ten-digit
# badges, moments to the second, a stay of 100 hours), each page of the lists,
# the rows scrolled sideways and the forecast panel's destinations, written to
# build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/window-pictures.sh grids "${1:-$(pwd)/build/screens}"
