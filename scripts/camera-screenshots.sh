#!/usr/bin/env bash
# Pictures of the whole virtual screen with the console's four synthetic
# cameras running, then camera 2 enlarged, written to build/screens/ (or the
# folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/screen-pictures.sh cameras "${1:-$(pwd)/build/screens}" \
  console-cameras console-camera2-enlarged
