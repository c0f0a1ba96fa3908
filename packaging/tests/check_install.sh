#!/usr/bin/env bash
# `cmake --install` into a scratch prefix lays out the program, sounds, desktop entry, icons,
# metainfo and licence where desktops and the program itself look for them, and nothing that only
# the Debian package holds.
set -euo pipefail
build=$1 source=$2 scratch=$3 programs_dir=$4 data_dir=$5
# shellcheck source=SCRIPTDIR/layout.sh
. "$(dirname "$0")/layout.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; finish; }
check_tree "$scratch/prefix" "$source" plain
finish
