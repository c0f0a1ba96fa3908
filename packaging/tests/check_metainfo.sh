#!/usr/bin/env bash
# The metainfo passes both AppStream validators with nothing to say (appstream-util's strict rules
# but for one tag it does not know), and its screenshots are the committed pictures, at the sizes
# it gives for them.
set -euo pipefail
metainfo=$1 screenshots=$2 scratch=$3
# shellcheck source=SCRIPTDIR/layout.sh
. "$(dirname "$0")/layout.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
# Every message counts, down to the pedantic ones, but one: the id's capital S. The id is the
# desktop entry's and the icons' name since the first release, and renaming it would orphan
# what desktops keep under it (pinned launchers, the window's class).
appstreamcli validate --pedantic --no-net --explain "$metainfo" >"$scratch/appstreamcli.log" 2>&1 ||
  fail "appstreamcli rejects the metainfo"
if grep -E '^[EWIP]: ' "$scratch/appstreamcli.log" | grep -qv ' cid-contains-uppercase-letter '; then
  fail "appstreamcli has something to say"
fi
grep -q 'Validation was successful' "$scratch/appstreamcli.log" || fail "appstreamcli did not pass it"
for mode in validate-relax validate; do
  appstream-util "$mode" --nonet "$metainfo" >"$scratch/$mode.log" 2>&1 || fail "appstream-util $mode rejects it"
  [[ "$(cat "$scratch/$mode.log")" == "$metainfo: OK" ]] || fail "appstream-util $mode has something to say"
done
# The strict rules too (translations, update contact, copyright), with one message allowed:
# appstream-util 0.8 takes <recommends> (the controls) for an unknown tag. The file without that
# element must pass outright, so the allowed message can hide nothing else.
appstream-util validate-strict --nonet "$metainfo" >"$scratch/validate-strict.log" 2>&1 || true
strict_messages=$(grep '^•' "$scratch/validate-strict.log" || true)
[[ "$strict_messages" =~ ^•\ tag-invalid\ +:\ XML\ data\ contains\ unknown\ tag$ ]] ||
  fail "appstream-util validate-strict has more to say than the unknown <recommends>"
mkdir -p "$scratch/no-recommends"
without="$scratch/no-recommends/$(basename "$metainfo")"
sed '/<recommends>/,/<\/recommends>/d' "$metainfo" >"$without"
grep -q '<control>' "$without" && fail "cannot take <recommends> out of the metainfo"
appstream-util validate-strict --nonet "$without" >"$scratch/validate-strict-without.log" 2>&1 ||
  fail "appstream-util validate-strict rejects the metainfo without <recommends>"
if ((failures > 0)); then
  cat "$scratch"/*.log >&2
fi

# name width height, one line per screenshot image
python3 - "$metainfo" >"$scratch/images" <<'PY' || fail "cannot read the screenshots from the metainfo"
import sys, xml.etree.ElementTree as tree
for image in tree.parse(sys.argv[1]).getroot().iter("image"):
    print(image.text.strip().rsplit("/", 1)[-1], image.get("width"), image.get("height"))
PY
[[ -s "$scratch/images" ]] || fail "the metainfo lists no screenshot"
while read -r name width height; do
  picture="$screenshots/$name"
  [[ -f "$picture" ]] || { fail "no $name in packaging/screenshots for the metainfo"; continue; }
  size=$(identify -format '%wx%h' "$picture") || { fail "$name does not decode"; continue; }
  [[ "$size" == "${width}x$height" ]] || fail "$name is $size, the metainfo says ${width}x$height"
done <"$scratch/images"
for picture in "$screenshots"/*.png; do
  grep -q "^$(basename "$picture") " "$scratch/images" ||
    fail "$(basename "$picture") is not in the metainfo"
done
finish
