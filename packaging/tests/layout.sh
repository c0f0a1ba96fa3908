# Shared by the packaging checks: the file layout an installed Sorvane must have, and its check.
# shellcheck shell=bash
# Source it after setting programs_dir and data_dir (the build's install folders, relative to the
# prefix); the functions report through `fail`, and `finish` ends the script with the verdict.

app_id=io.github.sorvane.Sorvane
icon_sizes=(16 32 48 64 128 256)
# The web app's icons, beside them (no Windows icon holds these).
web_icon_sizes=(192 512)
# The five cues the program opens from share/sorvane/sound.
sound_files=(sorvane.wav getitem.wav freeze.wav explosion.wav cooloff.wav)
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# expected_files FLAVOUR: every regular file below an installation prefix, relative to it,
# sorted. FLAVOUR is "debian" for the package (its machine-readable licence, changelog and
# lintian overrides) or "plain" for any other installation (the licence as it is).
expected_files() {
  local flavour=$1
  {
    echo "$programs_dir/sorvane"
    for f in "${sound_files[@]}"; do echo "$data_dir/sound/$f"; done
    echo "share/applications/$app_id.desktop"
    echo "share/metainfo/$app_id.metainfo.xml"
    for n in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${n}x$n/apps/$app_id.png"; done
    echo share/man/man6/sorvane.6.gz
    if [[ "$flavour" == debian ]]; then
      echo share/doc/sorvane/copyright
      echo share/doc/sorvane/changelog.Debian.gz
      echo share/lintian/overrides/sorvane
    else
      echo share/doc/sorvane/LICENSE
    fi
  } | LC_ALL=C sort
}

# The licence text of a machine-readable debian/copyright: its License paragraph's body, with
# the format's " ." lines as blank lines.
dep5_licence_text() {
  sed -n '/^License:/,$p' "$1" | tail -n +2 | sed -e 's/^ \.$//' -e 's/^ //'
}

# check_tree PREFIX SOURCE_DIR FLAVOUR: PREFIX holds exactly the expected files of the flavour
# (see expected_files), with the right contents.
check_tree() {
  local prefix=$1 source=$2 flavour=$3
  local actual
  actual=$(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
  if [[ "$actual" != "$(expected_files "$flavour")" ]]; then
    fail "installed files differ from the expected layout (< expected, > installed):"
    diff <(expected_files "$flavour") <(echo "$actual") >&2 || true
  fi

  [[ -x "$prefix/$programs_dir/sorvane" ]] || fail "$programs_dir/sorvane is not executable"
  for f in "${sound_files[@]}"; do
    cmp -s "$source/sound/$f" "$prefix/$data_dir/sound/$f" ||
      fail "$data_dir/sound/$f is not the source's sound/$f"
  done
  cmp -s "$source/packaging/$app_id.desktop" "$prefix/share/applications/$app_id.desktop" ||
    fail "the installed desktop entry differs from the source"
  cmp -s "$source/packaging/$app_id.metainfo.xml" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the installed metainfo differs from the source"
  if [[ "$flavour" == debian ]]; then
    local copyright="$prefix/share/doc/sorvane/copyright"
    head -n 1 "$copyright" |
      grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "share/doc/sorvane/copyright is not in the machine-readable format"
    diff <(dep5_licence_text "$copyright") <(tail -n +5 "$source/LICENSE") >&2 ||
      fail "the licence in share/doc/sorvane/copyright is not the LICENSE's"
  else
    cmp -s "$source/LICENSE" "$prefix/share/doc/sorvane/LICENSE" ||
      fail "share/doc/sorvane/LICENSE is not the LICENSE"
  fi
  # The desktop entry must name the program and the icon that the tree really holds, and each
  # of its commands (the entry's and its actions') must be one the program takes.
  local entry="$prefix/share/applications/$app_id.desktop" exec_line exec_name icon_name
  local -a exec_words
  icon_name=$(sed -n 's/^Icon=//p' "$entry" 2>/dev/null) || true
  [[ $(grep -c '^Exec=' "$entry") -ge 2 ]] || fail "the desktop entry has no action with a command"
  while read -r exec_line; do
    read -ra exec_words <<<"$exec_line"
    exec_name=${exec_words[0]}
    if [[ -n "$exec_name" && -x "$prefix/$programs_dir/$exec_name" ]]; then
      "$prefix/$programs_dir/$exec_name" "${exec_words[@]:1}" --version >/dev/null ||
        fail "the program refuses the desktop entry's options: ${exec_words[*]:1}"
    else
      fail "the desktop entry's Exec '$exec_name' is not in $programs_dir/"
    fi
  done < <(sed -n 's/^Exec=//p' "$entry")
  for n in "${icon_sizes[@]}"; do
    [[ -f "$prefix/share/icons/hicolor/${n}x$n/apps/$icon_name.png" ]] ||
      fail "the desktop entry's Icon '$icon_name' has no ${n}x$n picture"
  done
  # The tree as software centres read it: metainfo beside the desktop entry it launches.
  appstreamcli validate-tree --no-net "$prefix" >"$prefix.validate.log" 2>&1 ||
    { cat "$prefix.validate.log" >&2; fail "appstreamcli validate-tree rejects the tree"; }
  # The manual page as man shows it: no formatter warning, every option and key section there.
  local page="$prefix/share/man/man6/sorvane.6.gz" rendered
  zcmp -s "$page" "$source/packaging/sorvane.6" || fail "the installed manual page differs"
  if rendered=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$prefix.man.log"); then
    [[ ! -s "$prefix.man.log" ]] || { cat "$prefix.man.log" >&2; fail "man warns on the page"; }
    local part
    for part in "SORVANE(6)" OPTIONS KEYS FILES "--data-dir DIR" "--lang ja|en"; do
      [[ "$rendered" == *"$part"* ]] || fail "the rendered manual page lacks '$part'"
    done
    # The installed program's own words: its version in the page's footer, each of its options.
    local program="$prefix/$programs_dir/sorvane" version option
    if version=$("$program" --version) && [[ -n "$version" ]]; then
      [[ "$rendered" == *"$version"* ]] || fail "the manual page is not of '$version'"
    else
      fail "the installed program gives no --version"
    fi
    for option in $("$program" --help | grep -o -- '--[a-z-]*' | sort -u); do
      [[ "$rendered" == *"$option"* ]] || fail "the manual page lacks $option of --help"
    done
  else
    fail "man cannot render the installed page"
  fi
  for n in "${icon_sizes[@]}"; do
    local icon="$prefix/share/icons/hicolor/${n}x$n/apps/$app_id.png"
    cmp -s "$source/packaging/icons/sorvane-$n.png" "$icon" ||
      fail "the ${n}x$n icon is not packaging/icons/sorvane-$n.png"
  done
}
