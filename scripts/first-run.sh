#!/usr/bin/env bash
# Makes a fresh SQLite desk in the program's folder when it has none yet:
# the database from DATA/sqlite, the settings file from DATA/CONFIGURACAO.sql,
# the photo folder, and the connection file (mode 0600).
set -euo pipefail
BIN=${1:?program folder}
DATA=$(cd "$(dirname "$0")/.." && pwd)/DATA
umask 077
if [ ! -f "$BIN/ZUVEDEDU.db" ]; then
  sqlite3 "$BIN/ZUVEDEDU.db.tmp" < "$DATA/sqlite/CRIAR_DATABASE.sql" >/dev/null
  mv "$BIN/ZUVEDEDU.db.tmp" "$BIN/ZUVEDEDU.db"
fi
mkdir -p "$BIN/FOTOS"
if [ ! -f "$BIN/ZELMORA_ZODAZADE.db" ]; then
  sqlite3 "$BIN/ZELMORA_ZODAZADE.db.tmp" < "$DATA/CONFIGURACAO.sql" >/dev/null
  sqlite3 "$BIN/ZELMORA_ZODAZADE.db.tmp" \
    "UPDATE dbCFG SET LOCAL_FOTO = '$BIN/FOTOS', LOCAL_PRINCIPAL = '$BIN/FOTOS/principal.jpg' WHERE ID_CFG = 1;"
  mv "$BIN/ZELMORA_ZODAZADE.db.tmp" "$BIN/ZELMORA_ZODAZADE.db"
fi
if [ ! -f "$BIN/FOTOS/principal.jpg" ] && command -v convert >/dev/null; then
  convert -size 320x240 gradient:'#dde9f8-#1c4e9a' -gravity center -pointsize 36 \
    -fill '#0b2a5c' -annotate 0 'ZELMORA' "$BIN/FOTOS/principal.jpg" 2>/dev/null || true
fi
if ! ls "$BIN" | grep -qi '^zelmoracfg\.txt$'; then
  printf 'Provider=SQLite;\r\nData Source=%s;' "$BIN/ZUVEDEDU.db" > "$BIN/Zelmoracfg.txt"
  chmod 600 "$BIN/Zelmoracfg.txt"
fi
