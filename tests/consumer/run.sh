#!/usr/bin/env bash
# The consumer test: installs the libraries into a temporary prefix and builds the program in
# this folder as a consumer would, then runs it offscreen.
#   - find_package from the install of the static build tree given here;
#   - add_subdirectory of the source tree, shared, and find_package from its install;
#   - pkg-config, against both installs;
#   - a QML program that imports the installed module QorWheel from both installs, from the
#     folder that the package names: the static build's install loads the module (shared, the
#     default) from its qml folder; the shared build's is made with QOR_QUICK_STATIC, so that the
#     program links the plugin in;
#   - a widgets-only find_package (COMPONENTS Widgets), which must not bring Qt Quick in;
#   - the Python package of the static build's install, where it was built, from PYTHONPATH.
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
    quiet cmake -S "$here" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE= "$@"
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

python_consumer() { # prefix
    local init
    init="$(find "$1" -path '*/site-packages/QorWheel/__init__.py' -print -quit)"
    if [ -z "$init" ]; then
        echo "-- python consumer: the bindings were not built, nothing to check"
        return 0
    fi
    echo "-- python consumer"
    PYTHONPATH="$(dirname "$(dirname "$init")")" /usr/bin/python3 -c '
import os, sys
from PyQt6.QtWidgets import QApplication, QVBoxLayout, QWidget
import QorWheel
app = QApplication(sys.argv)
window = QWidget()
odometer = QorWheel.QorOdometer()
QVBoxLayout(window).addWidget(odometer)
odometer.setValue(12)
folder = QorWheel.qmlImportPath()
assert odometer.text() == "12", odometer.text()
assert folder and os.path.isfile(os.path.join(folder, "QorWheel", "qmldir")), folder
assert QorWheel.__file__.startswith(sys.argv[1]), QorWheel.__file__
' "$1"
}

# The pkg-config consumer of an install: compiled (through the build's compiler launcher, as
# CMake's builds are) and linked by hand.
build_pkg_config_consumer() { # static or shared
    local kind="$1" libdir
    echo "-- consumer: pkg-config, $kind"
    libdir="$(dirname "$(find "$work/$kind" -name QorWheel.pc)")"
    local libs_flags=(--libs)
    [ "$kind" = static ] && libs_flags+=(--static)
    read -r -a cflags <<<"$(PKG_CONFIG_PATH="$libdir" pkg-config --cflags QorWheel)"
    read -r -a libs <<<"$(PKG_CONFIG_PATH="$libdir" pkg-config "${libs_flags[@]}" QorWheel)"
    # No -std here: the .pc file must carry what the headers need (g++ 12 defaults to C++17).
    # shellcheck disable=SC2086 # the launcher is a command, or nothing
    ${CMAKE_CXX_COMPILER_LAUNCHER:-} g++ -c "$here/main.cpp" -o "$work/pc-$kind.o" "${cflags[@]}"
    g++ "$work/pc-$kind.o" -o "$work/pc-$kind" "${libs[@]}" -Wl,-rpath,"$(dirname "$libdir")"
    "$work/pc-$kind"
}

static_consumers() {
    echo "-- install of the static build"
    quiet cmake --install "$static_build" --prefix "$work/static"
    build_consumer find-static -DCMAKE_PREFIX_PATH="$work/static" -DQORWHEEL_COMPONENTS=Widgets
    build_quick_consumer static "$work/static"
    python_consumer "$work/static"
    build_pkg_config_consumer static
}

# The add_subdirectory consumer builds the libraries shared, and its install is the shared
# package that the find_package and pkg-config consumers then use: one build of the libraries
# serves both. Its QML module is the static one, which the default build no longer makes. The
# tree given here has compiled every source alone; this build compiles each library as one
# few sources, which parse Qt's headers once a batch instead of once a source. (A file's own
# types, in its anonymous namespace, are then in a header as GCC sees it, which it warns of.)
shared_consumers() {
    build_consumer subdirectory -DQORWHEEL_SOURCE_DIR="$src" -DQOR_WERROR=ON \
        -DBUILD_SHARED_LIBS=ON -DQOR_QUICK_STATIC=ON -DQOR_INSTALL=ON \
        -DCMAKE_INSTALL_PREFIX="$work/shared" -DCMAKE_UNITY_BUILD=ON \
        -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_CXX_FLAGS=-Wno-subobject-linkage
    echo "-- install of the shared build"
    quiet cmake --install "$work/subdirectory"
    build_consumer find-shared -DCMAKE_PREFIX_PATH="$work/shared"
    build_quick_consumer shared "$work/shared"
    build_pkg_config_consumer shared
}

# The two share nothing but the sources, so they run side by side: most of either is a
# configure or a link, on one core. Each writes its own log, shown in order once both ended.
static_consumers >"$work/static.log" 2>&1 &
static_pid=$!
shared_consumers >"$work/shared.log" 2>&1 &
shared_pid=$!
static_status=0
wait "$static_pid" || static_status=$?
shared_status=0
wait "$shared_pid" || shared_status=$?
cat "$work/static.log" "$work/shared.log"
if [ "$static_status" -ne 0 ] || [ "$shared_status" -ne 0 ]; then
    echo "-- consumer: failed"
    exit 1
fi
echo "-- consumer: all passed"
