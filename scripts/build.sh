#!/usr/bin/env bash
# scripts/build.sh <lane> [build-dir]
#   native   g++ on Linux
#   asan     native with AddressSanitizer + UndefinedBehaviorSanitizer
#   tsan     native with ThreadSanitizer
#   windows  mingw-w64 cross build (tests run under Wine)
set -euo pipefail
cd "$(dirname "$0")/.."

lane=${1:-native}
dir=${2:-build/$lane}
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "$lane" in
  native) ;;
  asan) args+=(-DPELORIN_SANITIZE=address,undefined -DPELORIN_BUILD_BENCHMARKS=OFF) ;;
  tsan) args+=(-DPELORIN_SANITIZE=thread -DPELORIN_BUILD_BENCHMARKS=OFF) ;;
  windows) args+=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DPELORIN_BUILD_BENCHMARKS=OFF) ;;
  *) echo "unknown lane: $lane (native, asan, tsan, windows)" >&2; exit 2 ;;
esac

targets=()
# ThreadSanitizer runs only the threaded tests, so it builds only their programs.
[ "$lane" = tsan ] && targets=(--target threaded_tests)

cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
