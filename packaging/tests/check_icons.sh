#!/usr/bin/env bash
# The committed icons are what icongen draws from the window icon's grids today (the PNGs and the
# Windows icon file), and each PNG decodes (with ImageMagick, an independent reader) as an N x N
# picture of at most 16 colours.
set -euo pipefail
icongen=$1 source=$2 scratch=$3
# shellcheck source=SCRIPTDIR/layout.sh
. "$(dirname "$0")/layout.sh"

rm -rf "$scratch"
"$icongen" "$scratch"
for n in "${icon_sizes[@]}" "${web_icon_sizes[@]}"; do
  committed="$source/packaging/icons/sorvane-$n.png"
  cmp -s "$scratch/sorvane-$n.png" "$committed" ||
    fail "packaging/icons/sorvane-$n.png is stale: rebuild the 'icons' target"
  read -r size colours < <(identify -format '%wx%h %k\n' "$committed") ||
    { fail "sorvane-$n.png does not decode"; continue; }
  [[ "$size" == "${n}x$n" ]] || fail "sorvane-$n.png is $size"
  ((colours <= 16)) || fail "sorvane-$n.png has $colours colours"
done
# The Windows icon file is what icongen writes, and holds every size.
cmp -s "$scratch/sorvane.ico" "$source/packaging/icons/sorvane.ico" ||
  fail "packaging/icons/sorvane.ico is stale: rebuild the 'icons' target"
ico_sizes=$(identify -format '%w ' "$source/packaging/icons/sorvane.ico" 2>/dev/null) ||
  fail "sorvane.ico does not decode"
[[ "$ico_sizes" == "${icon_sizes[*]} " ]] || fail "sorvane.ico holds the sizes '$ico_sizes'"
# Larger sizes are exact enlargements: sampling them down gives the drawn picture back.
for pair in 48:16 64:32 128:32 256:32 192:32 512:32; do
  big=${pair%:*} small=${pair#*:}
  sampled="$scratch/sampled-$big.png"
  convert "$source/packaging/icons/sorvane-$big.png" -sample "${small}x$small" "$sampled"
  differing=$(compare -metric AE "$sampled" "$source/packaging/icons/sorvane-$small.png" null: \
    2>&1) || true
  [[ "$differing" == 0 ]] || fail "sorvane-$big.png is no enlargement of sorvane-$small.png"
done
finish
