#!/usr/bin/env bash
# Installs the build dependencies (Debian 12) and builds both deliverables in build/.
# The VST3 bundle is copied into ~/.vst3, where Linux hosts look for it.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build ccache pkg-config patch clang libclang-rt-14-dev
    juce-modules-source libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev
    libxcursor-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-roboto-unhinted
    xvfb xauth x11-utils xdotool imagemagick openbox
    ardour
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
