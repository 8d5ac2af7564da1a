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
args=(-G Ninja)
# The test lanes trade optimisation and full debug information for build time (a 2-core CI
# machine builds three of them): -O1 with line tables keeps the sanitizers' reports readable.
checked=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
         -DPELORIN_BUILD_BENCHMARKS=OFF)
case "$lane" in
  native) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) args+=("${checked[@]}" -DPELORIN_SANITIZE=address,undefined) ;;
  tsan) args+=("${checked[@]}" -DPELORIN_SANITIZE=thread) ;;
  windows) args+=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DCMAKE_BUILD_TYPE=Release
                  -DPELORIN_BUILD_BENCHMARKS=OFF) ;;
  *) echo "unknown lane: $lane (native, asan, tsan, windows)" >&2; exit 2 ;;
esac

targets=()
# ThreadSanitizer runs only the threaded tests, so it builds only their programs.
[ "$lane" = tsan ] && targets=(--target threaded_tests)

cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
