#!/usr/bin/env bash
# Pictures of the whole virtual screen during a check-in: the forecast panel,
# then the lists with the entry photos, then a visitor's visits with a stay of
# more than a day, written to build/screens/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/screen-pictures.sh visits "${1:-$(pwd)/build/screens}" \
  visit-forecast-panel visit-lists-photos visit-long-stay
