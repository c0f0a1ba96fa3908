#!/usr/bin/env bash
# The README stage of CI: every fenced command of README.md run as written, as its block's mark
# says, in a clean clone of this repository's HEAD (scripts/readme_commands.py).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
python3 scripts/readme_commands.py --check README.md >/dev/null
exec python3 scripts/readme_commands.py --run README.md "$PWD"
