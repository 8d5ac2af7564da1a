#!/usr/bin/env bash
# scripts/build.sh <lane>: configures and builds the lane's preset of CMakePresets.json into
# build/<lane>.
#   native   g++ on Linux
#   asan     native with AddressSanitizer + UndefinedBehaviorSanitizer
#   tsan     native with ThreadSanitizer (only the threaded tests' programs)
#   windows  mingw-w64 cross build (tests run under Wine)
#   fuzz     clang with libFuzzer (only the fuzz targets)
set -euo pipefail
cd "$(dirname "$0")/.."

lane=${1:-native}
case "$lane" in
  native | asan | tsan | windows | fuzz) ;;
  *) echo "unknown lane: $lane (native, asan, tsan, windows, fuzz)" >&2; exit 2 ;;
esac

cmake --preset "$lane" >/dev/null
cmake --build --preset "$lane" --parallel "$(nproc)"
