#!/usr/bin/env bash
# Builds the browser version (build/web/site) and serves it on 127.0.0.1 for a player to open.
#   scripts/web.sh [port]     (default 8000; Ctrl+C stops the server)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8000}"
if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
  echo "web.sh: needs Emscripten and Node (Debian: apt-get install emscripten nodejs)" >&2
  exit 1
fi
cmake --preset web >/dev/null
cmake --build --preset web --target sorvane_site
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)." >&2
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
