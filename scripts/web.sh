#!/usr/bin/env bash
# Sets up a fresh Debian machine for the browser version, builds it (build/web/site) and serves
# it on 127.0.0.1 for a player to open.
#   scripts/web.sh [--port N]     (N from 1 to 65535, default 8000; Ctrl+C stops the server)
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/web.sh [--port N]"
port=8000
while (($# > 0)); do
  case "$1" in
    --port) port=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    --port=*) port=${1#--port=}; shift ;;
    [0-9]*) port=$1; shift ;;  # the bare number that earlier versions took
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' ($usage)" >&2; exit 2 ;;
  esac
done
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "web.sh: --port wants a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
port=$((10#$port))
scripts/install-deps.sh --web
cmake --preset web >/dev/null
cmake --build --preset web --target sorvane_site
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)." >&2
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
