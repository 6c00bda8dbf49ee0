#!/usr/bin/env bash
# Sets up the machine, builds, and starts the desk on the embedded SQLite
# database. On the first run the database, the connection file and the
# settings file are made beside the program from DATA/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BIN=$(pwd)/build/bin
bash scripts/first-run.sh "$BIN"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the desk on a virtual display (Xvfb)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN/ZELMORA_ZODAZADE"
fi
exec "$BIN/ZELMORA_ZODAZADE"
