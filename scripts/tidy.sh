#!/usr/bin/env bash
# Runs clang-tidy over the project's own sources with the build's compile commands. The Win32
# layer, its suites and the Windows baseline of bench/windows compile only in the Windows cross
# build: `scripts/tidy.sh build/windows` checks them there, with MinGW's target and C++ headers.
# The browser layer and its suites compile only with Emscripten, whose compiler driver
# clang-tidy cannot read: `scripts/tidy.sh build/web` checks them with the host's headers and
# Emscripten's own after them. Every other build checks the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
if [[ $(basename "$build") == windows ]]; then
  gcc_include=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++
  git ls-files -- 'platform/win32/*.cpp' 'tests/win32/*.cpp' 'tests/e2e/windows/*.cpp' \
    'bench/windows/*.cpp' |
    xargs -r -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
      --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-isystem"$gcc_include" \
      --extra-arg=-isystem"$gcc_include/x86_64-w64-mingw32" 2>/dev/null
elif [[ $(basename "$build") == web ]]; then
  sysroot=${EMSCRIPTEN_ROOT:-/usr/share/emscripten}/cache/sysroot/include
  git ls-files -- 'platform/web/*.cpp' 'tests/web/*.cpp' |
    xargs -r -P "$(nproc)" -n 4 sh -c 'clang-tidy --quiet "$@" -- -std=c++20 -I. \
      -idirafter "'"$sysroot"'" -isystem /usr/src/googletest/googletest/include 2>/dev/null' tidy
else
  git ls-files -- '*.cpp' ':!:platform/win32/*' ':!:tests/win32/*' ':!:tests/e2e/windows/*' \
    ':!:bench/windows/*' ':!:platform/web/*' ':!:tests/web/*' |
    xargs -r -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
fi
