#!/usr/bin/env bash
# The consumer test: installs the libraries into a temporary prefix and builds the program in
# this folder as a consumer would, then runs it offscreen.
#   - find_package from the install of the static build tree given here;
#   - find_package from an install of a shared build;
#   - add_subdirectory of the source tree (static);
#   - pkg-config, against both installs;
#   - a QML program that imports the installed module QorWheel from both installs.
# Usage: run.sh SOURCE_DIR STATIC_BUILD_DIR WORK_DIR
set -euo pipefail
src="$(realpath "$1")"
static_build="$(realpath "$2")"
work="$3"
here="$src/tests/consumer"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

rm -rf "$work"
mkdir -p "$work"
work="$(realpath "$work")"

quiet() { # runs a command, showing its output only when it fails
    local log
    log="$(mktemp)"
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

build_consumer() { # name, cmake arguments...
    local name="$1"
    shift
    echo "-- consumer: $name"
    quiet cmake -S "$here" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    quiet cmake --build "$work/$name" -j"$jobs"
    "$work/$name/consumer"
}

build_quick_consumer() { # name, prefix
    local name="$1" prefix="$2"
    if [ -z "$(find "$prefix" -path '*/qml/QorWheel/qmldir' -print -quit)" ]; then
        echo "-- quick consumer: $name: the QML module was not built, nothing to check"
        return 0
    fi
    echo "-- quick consumer: $name"
    quiet cmake -S "$here/quick" -B "$work/quick-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$prefix"
    quiet cmake --build "$work/quick-$name" -j"$jobs"
    "$work/quick-$name/quick-consumer"
}

echo "-- install of the static build"
quiet cmake --install "$static_build" --prefix "$work/static"
build_consumer find-static -DCMAKE_PREFIX_PATH="$work/static"
build_quick_consumer static "$work/static"

echo "-- shared build and its install"
quiet cmake -S "$src" -B "$work/shared-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON -DQOR_WERROR=ON -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_DEMO=OFF \
    -DQOR_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX="$work/shared"
quiet cmake --build "$work/shared-build" -j"$jobs"
quiet cmake --install "$work/shared-build"
build_consumer find-shared -DCMAKE_PREFIX_PATH="$work/shared"
build_quick_consumer shared "$work/shared"

build_consumer subdirectory -DQORWHEEL_SOURCE_DIR="$src" -DQOR_WERROR=ON

for kind in static shared; do
    echo "-- consumer: pkg-config, $kind"
    libdir="$(dirname "$(find "$work/$kind" -name QorWheel.pc)")"
    flags=(--cflags --libs)
    [ "$kind" = static ] && flags+=(--static)
    read -r -a pc <<<"$(PKG_CONFIG_PATH="$libdir" pkg-config "${flags[@]}" QorWheel)"
    g++ -std=c++20 "$here/main.cpp" -o "$work/pc-$kind" "${pc[@]}" \
        -Wl,-rpath,"$(dirname "$libdir")"
    "$work/pc-$kind"
done
echo "-- consumer: all passed"
