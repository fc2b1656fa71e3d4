#!/usr/bin/env bash
# Builds and runs every test, with warnings as errors, in three trees:
#   plain  g++, optimised: every test, the examples, the consumer test, the benchmarks built
#          (never run), and the reference;
#   asan   clang with AddressSanitizer + UndefinedBehaviorSanitizer and libFuzzer's coverage:
#          every test again, and the fuzz targets of the form reader and of the roll core
#          replaying their corpora within a memory limit;
#   tsan   g++ with ThreadSanitizer: the timing thread, the layer's hand-over, the stress test.
# Each phase prints its time; the last line names each tree and how many tests it ran.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
timings=()
phase() { # name, command...: runs the command and notes how long it took
    local name="$1" start=$SECONDS
    shift
    echo "== $name"
    "$@"
    timings+=("$(printf '%-22s %5d s' "$name" $((SECONDS - start)))")
}

# The phase times print however the command ends, so a failure still shows where time went.
print_times() { echo "== phase times"; printf '%s\n' "${timings[@]}"; }
trap print_times EXIT

phase "packages" bash scripts/deps.sh build test

export CMAKE_CXX_COMPILER_LAUNCHER=ccache
# A second clone in another folder reuses what the first compiled (debug info then names the
# first folder's sources, which the tests never read). The precompiled headers are cached too.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# On a miss, the compiler's own list of headers names the result: without it, ccache ran the
# preprocessor first, almost a second per source.
export CCACHE_DEPEND=1

# lld links a test program in a fifth of the time that the default linker takes, in every tree,
# with g++ and clang alike.
linker=-fuse-ld=lld
configure() { # folder, cmake arguments...
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DQOR_WERROR=ON -DQOR_BUILD_TESTS=ON -DQOR_BUILD_DEMO=ON \
        -DCMAKE_EXE_LINKER_FLAGS="$linker" -DCMAKE_SHARED_LINKER_FLAGS="$linker" \
        -DCMAKE_MODULE_LINKER_FLAGS="$linker" "$@" >/dev/null
}

counts=()
run_tests() { # tree name, folder, ctest arguments...
    local name="$1" dir="$2" log
    shift 2
    log="$(mktemp)"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" | tee "$log"
    counts+=("$name $(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1) tests")
    rm -f "$log"
}

# Line tables are all that a failure's stack needs; full debug information only slows the
# build and the link.
phase "plain: configure" configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQOR_BUILD_BENCH=ON -DQOR_BUILD_DOCS=ON
phase "plain: build" cmake --build build -j"$jobs"
phase "plain: test" run_tests plain build
# The reference, warnings as errors: an undocumented public member fails it.
phase "plain: reference" cmake --build build --target docs

# clang builds this tree so that the fuzz target shares it: the tests run on the same
# instrumented code that the fuzzer drives.
phase "asan: configure" configure build-asan -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DQOR_SANITIZE=address -DQOR_BUILD_FUZZ=ON -DQOR_BUILD_BENCH=OFF -DQOR_BUILD_DOCS=OFF
phase "asan: build" cmake --build build-asan -j"$jobs"
phase "asan: test" run_tests asan build-asan

phase "tsan: configure" configure build-tsan -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DQOR_SANITIZE=thread -DQOR_BUILD_BENCH=OFF \
    -DQOR_BUILD_DOCS=OFF -DQOR_BUILD_DESIGNER_PLUGIN=OFF -DQOR_BUILD_EXAMPLES=OFF
phase "tsan: build" cmake --build build-tsan -j"$jobs" --target thread_tests
phase "tsan: test" run_tests tsan build-tsan -L threads

trap - EXIT
print_times
echo "All test trees passed: $(printf '%s, ' "${counts[@]}" | sed 's/, $//') (plain with the" \
    "examples, the consumer test and the reference; asan with the fuzz corpora)."
