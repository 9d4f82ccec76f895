#!/usr/bin/env bash
# Sets up, builds and starts the program in a working folder inside the build
# tree that holds a copy of the shipped place list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"
mkdir -p build/work
cp data/valdrun.ort build/work/valdrun.ort
cd build/work
exec ../src/ui/valdrun
