#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test suite (SQLite and a private
# PostgreSQL cluster that the suites start themselves).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
