#!/usr/bin/env bash
# Builds the Windows zip into a scratch folder and checks it: exactly the program, the five
# sounds, the players' README and the licence, in one top folder; the program stripped,
# importing only DLLs that every Windows has (the C and C++ runtimes are linked in), with the
# project's version in its version block.
set -euo pipefail
build=$1 objdump=$2 scratch=$3 version=$4
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
zip=$(find "$scratch" -maxdepth 1 -name 'sorvane-*-windows-x64.zip')
[[ -n "$zip" ]] || { echo "FAIL: no zip in $scratch" >&2; exit 1; }
top=$(basename "$zip" .zip)
expected=$(printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/sorvane.exe" \
  "$top/sound/cooloff.wav" "$top/sound/explosion.wav" "$top/sound/freeze.wav" \
  "$top/sound/getitem.wav" "$top/sound/sorvane.wav" | sort)
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[[ "$listed" == "$expected" ]] || fail "the zip holds:"$'\n'"$listed"

unzip -q "$zip" -d "$scratch/unpacked"
exe="$scratch/unpacked/$top/sorvane.exe"
"$objdump" -h "$exe" | grep -q '\.debug' && fail "sorvane.exe is not stripped"
system_dlls="ADVAPI32.dll GDI32.dll KERNEL32.dll msvcrt.dll ole32.dll SHELL32.dll USER32.dll WINMM.dll"
while read -r dll; do
  [[ " $system_dlls " == *" $dll "* ]] || fail "sorvane.exe imports $dll"
done < <("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')

# What Explorer's properties and installers read: versions as numbers (1.05 is 1.5.0.0) and as
# text, the names and the copyright.
numbers="${version%%.*}.$((10#${version#*.})).0.0"
expected_block=$(printf '%s\n' "FILEVERSION=$numbers" "PRODUCTVERSION=$numbers" \
  "CompanyName=The Sorvane developers" "FileDescription=Sorvane, an arcade game" \
  "FileVersion=$version" "InternalName=sorvane" \
  "LegalCopyright=Copyright (c) 2026 The Sorvane developers, MIT License" \
  "OriginalFilename=sorvane.exe" "ProductName=Sorvane" "ProductVersion=$version")
block=$(python3 "$(dirname "$0")/version_block.py" "$exe") || fail "no version block in sorvane.exe"
[[ "$block" == "$expected_block" ]] || fail "the version block reads:"$'\n'"$block"

# The players' README: short, with the version, in lines every Notepad shows (CRLF).
readme="$scratch/unpacked/$top/README.txt"
[[ $(stat -c %s "$readme") -lt 4096 ]] || fail "README.txt is $(stat -c %s "$readme") bytes"
head -n 1 "$readme" | grep -q "^Sorvane $version for Windows"$'\r'"\$" ||
  fail "README.txt does not open with the version"
[[ $(grep -c $'\r$' "$readme") -eq $(wc -l <"$readme") ]] || fail "README.txt has lines without CR"
for part in "sorvane.ini" "settings.ini" "%APPDATA%" "sound folder" "LICENSE.txt" "--lang en"; do
  grep -qF -- "$part" "$readme" || fail "README.txt does not mention $part"
done

if ((failures > 0)); then
  exit 1
fi
echo "the zip $(basename "$zip") is as it should be ($(stat -c %s "$zip") bytes)"
