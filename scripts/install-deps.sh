#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need; skips those present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config zlib1g-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev fonts-ipafont-gothic
)
if [[ "${1:-}" == "--web" ]]; then
  # The browser build and its checks: Emscripten, GoogleTest's sources, headless Chromium.
  packages=(cmake ninja-build python3 emscripten googletest chromium)
elif [[ "${1:-}" == "--windows" ]]; then
  # The Windows cross build and its checks: MinGW-w64, GoogleTest's sources, Wine on Xvfb with
  # a window manager, a Japanese font for Wine to map the labels' face to, clang-tidy.
  packages=(
    cmake ninja-build python3 g++-mingw-w64-x86-64-posix wine64 googletest fonts-ipafont-gothic
    xvfb xdotool x11-utils imagemagick openbox unzip clang-tidy
  )
elif [[ "${1:-}" == "--test" ]]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy
    xvfb xdotool x11-utils xfonts-base imagemagick python3 openbox weston libweston-10-dev
    appstream appstream-util desktop-file-utils devscripts dpkg-dev file lintian man-db
    clang libclang-rt-14-dev llvm
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
# Platform stages install beside each other: wait for dpkg's lock instead of failing.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends \
  "${missing[@]}" >/dev/null
