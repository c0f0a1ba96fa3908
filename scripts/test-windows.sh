#!/usr/bin/env bash
# The Windows stage of CI: installs MinGW-w64 and Wine, builds the windows preset, runs the unit
# and headless suites under Wine, packs and checks the zip, then the program end to end under
# Wine on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows

# The build jobs share the machine with the Linux builds that run beside this stage.
jobs=$(( $(nproc) > 4 ? $(nproc) / 2 : 2 ))

# A Wine prefix of this run's own, and one wine server kept up for the suites: every test
# program would otherwise start and stop a server of its own.
export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all
wineserver=/usr/lib/wine/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$wineserver" -p
trap '"$wineserver" -k || true' EXIT
# Set up on a display, as the end-to-end checks will use it: the first program to start with a
# display in a prefix set up without one is shown on a monitor of a default size.
xvfb-run -a -s "-screen 0 1920x1080x24" /usr/lib/wine/wine64 wineboot --init

echo "== windows: build" >&2
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "== windows: static checks of the Win32 layer" >&2
scripts/tidy.sh build/windows
echo "== windows: unit and headless suites under Wine, and the zip" >&2
# Under load Wine now and then fails to start a test program at all (the test ends in 0 s with
# no output); such a test runs once more, and a real failure fails again.
ctest --preset windows -j "$jobs" || ctest --preset windows --rerun-failed
echo "== windows: the program end to end under Wine" >&2
# Each check's program starts a wine server and desktop of its own, on its own display.
"$wineserver" -k || true
ctest --preset windows-e2e
