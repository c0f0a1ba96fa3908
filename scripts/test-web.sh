#!/usr/bin/env bash
# The browser stage of CI: installs Emscripten and Chromium, builds the web preset, runs the
# unit and headless suites under Node, then the site end to end in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web

# The build jobs share the machine with the Linux builds that run beside this stage.
jobs=$(( $(nproc) > 4 ? $(nproc) / 2 : 2 ))

echo "== web: build" >&2
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "== web: static checks of the browser layer" >&2
scripts/tidy.sh build/web
echo "== web: unit and headless suites under Node" >&2
ctest --preset web-unit -j "$jobs"
echo "== web: the site end to end in headless Chromium" >&2
ctest --preset web-e2e
