#!/usr/bin/env bash
# Builds and runs every test: the plain build, AddressSanitizer + UndefinedBehaviorSanitizer,
# and ThreadSanitizer for the timing thread.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build test
jobs="$(nproc)"

run_tree() { # folder, ctest arguments...
    local dir="$1"
    shift
    echo "== $dir"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@"
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
run_tree build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=address \
    -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
run_tree build-asan

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=thread \
    -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target timing_tests platform_tests
run_tree build-tsan -L threads

echo "All test trees passed: plain, ASan+UBSan, TSan (threads)."
