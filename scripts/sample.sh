#!/usr/bin/env bash
# Builds the library and prints the sample label to the default port, a file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-sample -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_BUILD_TESTS=OFF \
  -DMARLIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-sample --target sample_label
output=${1:-out/sample-label.zpl}
mkdir -p "$(dirname "$output")"
build-sample/examples/sample_label "$output"
