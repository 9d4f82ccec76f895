#!/usr/bin/env bash
# Sets up, builds and runs every test (the windows on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVALDRUN_BUILD_TESTS=ON
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
