#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game (release build) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target sorvane
exec build/release/sorvane "$@"
