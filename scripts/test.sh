#!/usr/bin/env bash
# Builds and runs every test, with warnings as errors: the plain build (with the benchmarks,
# built so that they cannot rot, the consumer test, and the reference), AddressSanitizer +
# UndefinedBehaviorSanitizer, ThreadSanitizer for the threads, and the reader's fuzz target
# (clang, libFuzzer) replaying its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build test
jobs="$(nproc)"
export CMAKE_CXX_COMPILER_LAUNCHER=ccache
# A second clone in another folder reuses what the first compiled (debug info then names the
# first folder's sources, which the tests never read).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

configure() { # folder, cmake arguments...
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DQOR_WERROR=ON -DQOR_BUILD_TESTS=ON -DQOR_BUILD_DEMO=ON "$@" \
        >/dev/null
}

run_tree() { # folder, ctest arguments...
    local dir="$1"
    shift
    echo "== $dir"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@"
}

configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_BENCH=ON -DQOR_BUILD_DOCS=ON
cmake --build build -j"$jobs"
run_tree build
# The reference, warnings as errors: an undocumented public member fails it.
echo "== reference"
cmake --build build --target docs

configure build-asan -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=address -DQOR_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
run_tree build-asan

configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=thread -DQOR_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target timing_tests platform_tests stress_tests
run_tree build-tsan -L threads

# The fuzz target alone, built by clang with libFuzzer, ASan and UBSan: it replays the corpus
# once, so that every input kept there (each a fault once) stays mended.
configure build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQOR_SANITIZE=address -DQOR_BUILD_FUZZ=ON -DQOR_BUILD_TESTS=OFF
cmake --build build-fuzz -j"$jobs" --target reader_fuzz
run_tree build-fuzz -L fuzz

echo "All test trees passed: plain (with the consumer test and the reference), ASan+UBSan," \
    "TSan (threads), fuzz corpus."
