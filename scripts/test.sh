#!/usr/bin/env bash
# Builds the library and runs every test: once in a plain build with warnings as errors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, the concurrency and jobs tests
# under ThreadSanitizer (and the shared library linked under clang's too) and each fuzz target for
# 20 s. Then the default Release configuration as a user builds it, with gcc and with clang
# (the clang build runs the unit and consumer tests), and the Debian packages, checked
# without installing them; the Windows build with its tests under Wine; last the Python
# package.
#   scripts/test.sh           all of it
#   scripts/test.sh --plain   the set-up, the formatting check and the plain build with its tests
set -euo pipefail
cd "$(dirname "$0")/.."
plain=0
case ${1:-} in
  "") ;;
  --plain) plain=1 ;;
  *) echo "usage: scripts/test.sh [--plain]" >&2; exit 2 ;;
esac
scripts/setup.sh test
jobs=$(nproc)

# The code is clang-formatted.
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror

# The plain build installs (consumer.installed_package) into a multiarch library folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_WERROR=ON \
  -DMARLIX_BUILD_TESTS=ON -DMARLIX_BUILD_BENCHMARKS=ON -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
((plain)) && exit 0

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARLIX_WERROR=ON -DMARLIX_SANITIZE=ON \
  -DMARLIX_BUILD_TESTS=ON -DMARLIX_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_SANITIZE_THREAD=ON \
  -DMARLIX_BUILD_TESTS=ON -DMARLIX_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j "$jobs" --target core_tests jobs_tests parallel_jobs_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/core/core/core_tests --gtest_filter='Concurrency.*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/api/jobs_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/api/parallel_jobs_tests

# clang links a sanitizer's run time into programs only, not into shared libraries: its
# ThreadSanitizer build of the shared library, and a C program using it, link as well.
CC=clang CXX=clang++ cmake -S . -B build-tsan-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARLIX_SANITIZE_THREAD=ON -DMARLIX_BUILD_TESTS=OFF -DMARLIX_BUILD_BENCHMARKS=OFF
cmake --build build-tsan-clang -j "$jobs" --target marlix sample_label

# Every fuzz target for a short while, all at once.
scripts/fuzz.sh 20

# A user's build: the default Release configuration, no other options (no tests, no
# benchmarks); the clang build adds its tests.
CC=gcc CXX=g++ cmake -S . -B build-release-gcc -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release-gcc -j "$jobs"
CC=clang CXX=clang++ cmake -S . -B build-release-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMARLIX_BUILD_TESTS=ON
cmake --build build-release-clang -j "$jobs"
ctest --test-dir build-release-clang --output-on-failure -j "$jobs" -LE e2e

scripts/check-packages.sh build-deb

# The Windows build: cross-built with mingw-w64 (warnings as errors), its tests run under
# Wine in a prefix of the build folder's own.
windows_start=$(date +%s)
cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARLIX_WERROR=ON -DMARLIX_BUILD_TESTS=ON -DMARLIX_LINUX_BUILD_DIR="$PWD/build"
cmake --build build-windows -j "$jobs"
ctest --test-dir build-windows --output-on-failure -j "$jobs"
echo "Windows build and Wine tests: $(($(date +%s) - windows_start)) s"

# The Python package, installed with pip from ./python into a virtual environment.
scripts/test-python.sh build
