#!/usr/bin/env bash
# The installed program starts under Xvfb with no sound card, shows its window captioned
# "Sorvane 1.05", and ends with status 0 when the window is asked to close. Seeing its layout,
# it keeps the high-score file in the user's data folder, never beside itself in bin/.
set -euo pipefail
program=$1 request_close=$2 scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch/home"
xvfb_pid='' program_pid=''
cleanup() {
  if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
report() {
  echo "FAIL: $*" >&2
  echo "--- program output:" >&2
  cat "$scratch/program.log" >&2 || true
  exit 1
}
# Polls CONDITION every 0.1 s for at most SECONDS; tests never need a fixed wait.
poll() {
  local tries=$(($1 * 10))
  shift
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb chooses a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
poll 10 test -s "$scratch/display" || { cat "$scratch/xvfb.log" >&2; report "Xvfb did not start"; }
DISPLAY=":$(head -n1 "$scratch/display")"
export DISPLAY

# A scratch home keeps the installed program's high-score file out of the real one.
HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" SDL_AUDIODRIVER=dummy \
  "$program" >"$scratch/program.log" 2>&1 &
program_pid=$!

window=
find_window() {
  kill -0 "$program_pid" 2>/dev/null || report "the program ended before showing its window"
  window=$(xdotool search --name '^Sorvane 1\.05$' 2>/dev/null | head -n1)
  [[ -n "$window" ]]
}
poll 15 find_window || report "no window captioned 'Sorvane 1.05' within 15 s"

"$request_close" "$window" || report "could not send the close request"
has_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
poll 10 has_ended || report "the program did not end within 10 s of the close request"
status=0
wait "$program_pid" || status=$?
program_pid=''
((status == 0)) || report "the program ended with status $status"
[[ -f "$scratch/home/.local/share/sorvane/sorvane.ini" ]] ||
  report "no high-score file in the user's data folder"
[[ ! -e "$(dirname "$program")/sorvane.ini" ]] || report "a high-score file beside the program"
echo "window shown and closed; exit status 0"
