#!/usr/bin/env bash
# Installs the Debian packages that are missing from the given groups:
#   build  what the libraries and the demonstration program need;
#   test   what the tests, the benchmarks, the consumer test, the fuzz target and the reference
#          need besides (lld, which links them; Qt's Designer and UiTools, with the OpenGL
#          headers that their CMake files ask for: the Designer plugin and its tests are
#          optional, and the demo never needs them; Qt Quick and the QML modules that its tests
#          and the cluster example import, with qmllint, and the layouts of the README's QML;
#          Mesa's drivers, for the QML benchmark on OpenGL under Xvfb; the python group besides);
#   python what the PyQt6 bindings need to be built (sip-build, PyQt6's .sip files and build
#          tools, qmake, which those tools ask, and the headers of Debian's Python) and tested
#          (pytest, pytest-qt, PyQt6's Qt Quick for the QML item from Python).
set -euo pipefail

build_pkgs=(cmake ninja-build g++ qt6-base-dev libgl-dev libglx-dev fonts-dejavu-core
    fonts-dejavu-extra)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev pkg-config ccache xvfb xauth xdotool
    imagemagick locales qt6-base-private-dev dbus at-spi2-core python3-pyatspi procps
    clang-14 libclang-rt-14-dev lld qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev doxygen
    qt6-declarative-dev qml6-module-qtquick qml6-module-qttest qml6-module-qtquick-window
    qml6-module-qtqml qml6-module-qtqml-workerscript qt6-declarative-dev-tools libgl1-mesa-dri
    qml6-module-qtquick-layouts)
python_pkgs=(python3-dev python3-pyqt6 pyqt6-dev sip-tools python3-pyqtbuild qmake6
    python3-pyqt6.qtquick python3-pytest python3-pytestqt)

want=()
for group in "$@"; do
    case "$group" in
    build) want+=("${build_pkgs[@]}") ;;
    test) want+=("${test_pkgs[@]}" "${python_pkgs[@]}") ;;
    python) want+=("${python_pkgs[@]}") ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for pkg in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps.sh: run as root to install ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
