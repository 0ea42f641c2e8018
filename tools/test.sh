#!/bin/bash
# Builds and runs every test: a release build in build/, then the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tools/deps.sh"
trudgel_ensure_packages
jobs=$(nproc 2>/dev/null || echo 2)

echo "== release build"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$here/build" -j "$jobs"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

echo "== sanitizer build"
cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRUDGEL_SANITIZE=ON
cmake --build "$here/build-asan" -j "$jobs"
ASAN_OPTIONS=abort_on_error=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
