#!/usr/bin/env bash
# Builds and tests both lanes: native with AddressSanitizer + UBSan, the threaded tests again
# under ThreadSanitizer, and the Windows DLLs under Wine. Installs what is missing first.
# scripts/test.sh [lane ...]   (default: asan tsan windows)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

lanes=("$@")
[ ${#lanes[@]} -eq 0 ] && lanes=(asan tsan windows)
jobs=$(nproc)
status=0
summary=()

export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix}
export WINEDEBUG=-all
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

for lane in "${lanes[@]}"; do
  echo "=== $lane: build"
  scripts/build.sh "$lane"
  filter=()
  if [ "$lane" = windows ]; then
    # Make the prefix and start Wine's services here, not inside a test: ctest waits for every
    # process that holds a test's output, and those services outlive the test.
    wineserver -p 2>/dev/null || true
    wine wineboot --init </dev/null >/dev/null 2>&1 || true
  fi
  [ "$lane" = tsan ] && filter=(-L threads)
  echo "=== $lane: test"
  if (cd "build/$lane" && ctest --output-on-failure -j "$jobs" "${filter[@]}"); then
    summary+=("$lane: passed")
  else
    summary+=("$lane: FAILED")
    status=1
  fi
done

[ -n "$(command -v wineserver)" ] && wineserver -k 2>/dev/null || true
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
