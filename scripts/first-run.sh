#!/usr/bin/env bash
# Makes a fresh SQLite desk in the program's folder when it has none yet:
# the database from DATA/sqlite, the settings file from DATA/CONFIGURACAO.sql,
# the photo folder, and the connection file (mode 0600). The folder's path
# reaches the files only as an argument of desk_setup, which binds it as a
# value and writes the connection file through the desk's own writer.
set -euo pipefail
BIN=${1:?program folder}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DATA=$ROOT/DATA
SETUP=${DESK_SETUP:-$ROOT/build/tools/desk_setup}
umask 077
if [ ! -f "$BIN/ZUVEDEDU.db" ]; then
  sqlite3 -bail "$BIN/ZUVEDEDU.db.tmp" < "$DATA/sqlite/CRIAR_DATABASE.sql" >/dev/null
  mv "$BIN/ZUVEDEDU.db.tmp" "$BIN/ZUVEDEDU.db"
fi
mkdir -p "$BIN/FOTOS"
# An installed folder has its settings file already; it is never replaced.
"$SETUP" settings-file "$BIN/ZELMORA_ZODAZADE.db" "$DATA/CONFIGURACAO.sql" "$BIN/FOTOS" "$BIN/FOTOS/principal.jpg"
if [ ! -f "$BIN/FOTOS/principal.jpg" ] && command -v convert >/dev/null; then
  convert -size 320x240 gradient:'#dde9f8-#1c4e9a' -gravity center -pointsize 36 \
    -fill '#0b2a5c' -annotate 0 'ZELMORA' "$BIN/FOTOS/principal.jpg" 2>/dev/null || true
fi
if ! ls -A "$BIN" | grep -qi '^zelmoracfg\.txt$'; then
  "$SETUP" connection-file "$BIN/Zelmoracfg.txt" "$BIN/ZUVEDEDU.db"
fi
