#!/usr/bin/env bash
# Configures and builds into build/ (Release unless BUILD_TYPE says otherwise): every
# target, or only the targets named as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
type="${BUILD_TYPE:-Release}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
if (($#)); then
  cmake --build build --parallel "$(nproc)" --target "$@"
else
  cmake --build build --parallel "$(nproc)"
fi
