#!/usr/bin/env bash
# Builds the Windows zip into a scratch folder and checks it: exactly the program, the five
# sounds, README and licence, in one top folder; the program stripped and importing only DLLs
# that every Windows has (the C and C++ runtimes are linked in).
set -euo pipefail
build=$1 objdump=$2 scratch=$3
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
expected=$(printf '%s\n' "$top/LICENSE.txt" "$top/README.md" "$top/sorvane.exe" \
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

if ((failures > 0)); then
  exit 1
fi
echo "the zip $(basename "$zip") is as it should be ($(stat -c %s "$zip") bytes)"
