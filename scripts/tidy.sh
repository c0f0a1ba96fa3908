#!/usr/bin/env bash
# Runs clang-tidy over the project's own sources with the build's compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
git ls-files -- '*.cpp' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
