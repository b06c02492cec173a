#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang under AddressSanitizer and UBSan and
# runs them all at once for SECONDS each (default 600), each starting from its checked-in
# corpus tests/fuzz/corpus/NAME. New inputs go to build-fuzz/corpus/NAME, a crash to
# build-fuzz/crashes/NAME/; the script fails when any target fails.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARLIX_FUZZ=ON -DMARLIX_SANITIZE=ON -DMARLIX_BUILD_TESTS=OFF -DMARLIX_BUILD_BENCHMARKS=OFF \
  > /dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_targets

# Memory a target may take (MB of resident memory, under AddressSanitizer with a small
# quarantine). The preview keeps within its documented limits (64 MiB of stored objects, 64 MiB
# of one label's graphics, 32 MiB for the label itself), so its target runs under a limit that
# a stream taking what it declares (a few KiB of headers asking for gigabytes) exceeds.
declare -A rss_limit=([zpl_stream]=1024)
declare -A running
for target in build-fuzz/tests/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/crashes/$name"
  ASAN_OPTIONS=quarantine_size_mb=64 UBSAN_OPTIONS=print_stacktrace=1 \
    "$target" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb="${rss_limit[$name]:-2560}" -artifact_prefix="build-fuzz/crashes/$name/" \
    "build-fuzz/corpus/$name" "tests/fuzz/corpus/$name" > "build-fuzz/$name.log" 2>&1 &
  running[$!]=$name
done

status=0
for pid in "${!running[@]}"; do
  name=${running[$pid]}
  if wait "$pid"; then
    echo "fuzz $name: no failure, $(ls "build-fuzz/corpus/$name" | wc -l) new inputs"
  else
    echo "fuzz $name FAILED (build-fuzz/$name.log):"
    tail -40 "build-fuzz/$name.log"
    status=1
  fi
done
exit "$status"
