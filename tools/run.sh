#!/usr/bin/env bash
# Installs what is missing, builds the native program and runs its main job.
# Until the wizard exists, the main job is the string-copy benchmark, which
# shows that copying a string costs the same at every length.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$(nproc)"
./build/native/bench/string_copy_bench --benchmark_filter='^StringCopy'
