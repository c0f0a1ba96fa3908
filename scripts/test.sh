#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the whole test suite: the normal build, the
# sanitizer build and a clang build (warnings as errors in all three), a minute of fuzzing per
# fuzz target, formatting and static checks, and the end-to-end checks of the real program
# under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)

# Stages for other platforms run in the background beside the Linux builds; each logs to
# build/logs/<stage>.log, which is printed when the stage fails. The run waits for all of them.
mkdir -p build/logs
side_pids=()
side_names=()
side_by_side() {
  local name
  name=$(basename "$1" .sh)
  "$@" >"build/logs/$name.log" 2>&1 &
  side_pids+=($!)
  side_names+=("$name")
}
wait_side_by_side() {
  local failed=0 i
  for i in "${!side_pids[@]}"; do
    if wait "${side_pids[$i]}"; then
      echo "== ${side_names[$i]}: passed" >&2
    else
      echo "== ${side_names[$i]}: FAILED; its log:" >&2
      cat "build/logs/${side_names[$i]}.log" >&2
      failed=1
    fi
  done
  return "$failed"
}
# Platform stages (one line each): side_by_side scripts/test-<platform>.sh
side_by_side scripts/test-web.sh
side_by_side scripts/test-windows.sh
side_by_side scripts/test-readme.sh

export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for preset in ci ci-sanitize; do
  echo "== $preset: build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

echo "== unit, SDL and end-to-end tests (normal build)" >&2
ctest --preset ci -j "$jobs"
echo "== unit and SDL tests (sanitizer build)" >&2
ctest --preset ci-sanitize -j "$jobs" -LE 'e2e|package'

echo "== ci-clang: build" >&2
cmake --preset ci-clang >/dev/null
cmake --build --preset ci-clang -j "$jobs"
echo "== unit and SDL tests (clang build)" >&2
ctest --preset ci-clang -j "$jobs"
echo "== fuzzing, a bounded minute per target, side by side (clang build)" >&2
# Each target fuzzes for a fixed time, so all of them side by side take that time on any machine.
ctest --preset ci-clang-fuzz -j 8

echo "== formatting" >&2
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== static checks" >&2
scripts/tidy.sh build/ci

wait_side_by_side
