#!/usr/bin/env bash
# Builds the demonstration program, and only it and its libraries, and opens it. Extra
# arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_DEMO=ON \
    -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF -DQOR_BUILD_EXAMPLES=OFF \
    -DQOR_BUILD_DESIGNER_PLUGIN=OFF -DQOR_BUILD_DOCS=OFF -DQOR_BUILD_QUICK=OFF \
    -DQOR_BUILD_PYTHON=OFF >/dev/null
cmake --build build-demo --target qorwheel-demo -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    shot="$PWD/qorwheel-demo.png"
    echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set."
    echo "Running the demo on Qt's offscreen platform and saving a screenshot instead."
    QT_QPA_PLATFORM=offscreen ./build-demo/demo/qorwheel-demo --screenshot "$shot" "$@"
    echo "Wrote $shot"
else
    exec ./build-demo/demo/qorwheel-demo "$@"
fi
