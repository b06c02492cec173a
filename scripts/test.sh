#!/usr/bin/env bash
# Builds the library and runs every test: once in a plain build with warnings as errors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; the concurrency test also
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# The code is clang-formatted.
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_WERROR=ON \
  -DMARLIX_BUILD_TESTS=ON -DMARLIX_BUILD_BENCHMARKS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARLIX_SANITIZE=ON \
  -DMARLIX_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_SANITIZE_THREAD=ON \
  -DMARLIX_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j "$jobs" --target core_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/core/core/core_tests --gtest_filter='Concurrency.*'
