#!/usr/bin/env bash
# Installs the Debian packages that are missing from the given groups:
#   build  what the libraries and the demonstration program need;
#   test   what the tests, the benchmarks, the consumer test, the fuzz target and the reference
#          need besides (lld, which links them; Qt's Designer and UiTools, with the OpenGL
#          headers that their CMake files ask for: the Designer plugin and its tests are
#          optional, and the demo never needs them; Qt Quick and the QML modules that its tests
#          and the cluster example import, with qmllint; Mesa's drivers, for the QML benchmark on
#          OpenGL under Xvfb).
set -euo pipefail

build_pkgs=(cmake ninja-build g++ qt6-base-dev libgl-dev libglx-dev fonts-dejavu-core
    fonts-dejavu-extra)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev pkg-config ccache xvfb xauth xdotool
    imagemagick locales qt6-base-private-dev dbus at-spi2-core python3-pyatspi procps
    clang-14 libclang-rt-14-dev lld qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev doxygen
    qt6-declarative-dev qml6-module-qtquick qml6-module-qttest qml6-module-qtquick-window
    qml6-module-qtqml qml6-module-qtqml-workerscript qt6-declarative-dev-tools libgl1-mesa-dri)

want=()
for group in "$@"; do
    case "$group" in
    build) want+=("${build_pkgs[@]}") ;;
    test) want+=("${test_pkgs[@]}") ;;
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
