#!/usr/bin/env bash
# The committed wave files are exactly what the generator makes today.
set -euo pipefail
wavegen=$1 sound=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
"$wavegen" "$scratch"
status=0
for made in "$scratch"/*.wav; do
  name=$(basename "$made")
  if ! cmp -s "$made" "$sound/$name"; then
    echo "FAIL: sound/$name is not what the generator makes: rebuild the sorvane_waves target" >&2
    status=1
  fi
done
count=$(find "$sound" -name '*.wav' | wc -l)
[[ $count -eq $(find "$scratch" -name '*.wav' | wc -l) ]] ||
  { echo "FAIL: sound/ has $count wave files, the generator makes others" >&2; status=1; }
[[ $status -eq 0 ]] && echo "all wave files are current"
exit "$status"
