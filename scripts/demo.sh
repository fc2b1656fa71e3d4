#!/usr/bin/env bash
# Builds the demonstration program and opens it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build build --target qorwheel-demo -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    shot="$PWD/qorwheel-demo.png"
    echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set."
    echo "Running the demo on Qt's offscreen platform and saving a screenshot instead."
    QT_QPA_PLATFORM=offscreen ./build/demo/qorwheel-demo --screenshot "$shot" "$@"
    echo "Wrote $shot"
else
    exec ./build/demo/qorwheel-demo "$@"
fi
