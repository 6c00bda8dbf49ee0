#!/usr/bin/env bash
# Configures and builds everything into build/: the desk and the installer in
# build/bin, tests, demos, picture programs and benchmarks in build/tools.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
cmake --build build -j "$(nproc)"
