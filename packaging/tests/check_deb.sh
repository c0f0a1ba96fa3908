#!/usr/bin/env bash
# cpack builds the .deb; its control fields, its file list and its unpacked tree are checked.
# The unpacked tree stays in SCRATCH/root for the start-up check.
set -euo pipefail
build=$1 source=$2 scratch=$3 programs_dir=$4 data_dir=$5
# shellcheck source=SCRIPTDIR/layout.sh
. "$(dirname "$0")/layout.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; finish; }
debs=("$scratch"/out/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f "${debs[0]}" ]]; then
  fail "cpack made ${#debs[@]} .deb files, not one"
  finish
fi
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ "$(field Package)" == sorvane ]] || fail "Package is '$(field Package)'"
[[ "$(field Section)" == games ]] || fail "Section is '$(field Section)'"
[[ -n "$(field Maintainer)" ]] || fail "no Maintainer"
[[ -n "$(field Description)" ]] || fail "no Description"
homepage=$(sed -n 's|.*<url type="homepage">\([^<]*\)</url>.*|\1|p' \
  "$source/packaging/$app_id.metainfo.xml")
[[ -n "$homepage" && "$(field Homepage)" == "$homepage" ]] ||
  fail "Homepage is '$(field Homepage)', the metainfo's is '$homepage'"
depends=$(field Depends)
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
  [[ ",$depends," =~ [,\ ]${needed}[,\ \(] ]] || fail "Depends lacks $needed: $depends"
done
# The cues are mixed on SDL's own audio: no sound library beyond SDL is pulled in.
[[ "$depends" != *libsdl2-mixer* ]] || fail "Depends names SDL_mixer: $depends"
font_found=no
IFS=, read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  entry=${entry#"${entry%%[! ]*}"}
  [[ "$entry" == "fonts-ipafont-gothic | fonts-japanese-gothic" ]] && font_found=yes
done
[[ $font_found == yes ]] || fail "Depends lacks the Japanese font with its alternative: $depends"

listed=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' |
  LC_ALL=C sort)
if [[ "$listed" != "$(expected_files debian)" ]]; then
  fail "the package's files differ from the expected layout under /usr (< expected, > packaged):"
  diff <(expected_files debian) <(echo "$listed") >&2 || true
fi

# Every tag lintian knows, down to the pedantic ones, counts; its notice about running as root
# is no tag and goes to stderr.
if ! lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" \
  >"$scratch/lintian.log" 2>"$scratch/lintian.err"; then
  cat "$scratch/lintian.log" "$scratch/lintian.err" >&2
  fail "lintian has tags for the package"
fi

dpkg-deb --extract "$deb" "$scratch/root"
# The program built as Debian builds its packages (PIE, stack protector, fortified calls, read-only
# relocations bound at start-up); hardening-check's status is 1 when one is missing. Control-flow
# marks are not asked: Debian 12 does not build with them, and its C start files lack the marks,
# so no program linked here can carry them.
if ! hardening-check --nocfprotection "$scratch/root/usr/$programs_dir/sorvane" \
  >"$scratch/hardening.log" 2>&1; then
  cat "$scratch/hardening.log" >&2
  fail "hardening-check finds a protection missing"
fi
check_tree "$scratch/root/usr" "$source" debian
finish
