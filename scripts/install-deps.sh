#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. The fuzz lane
# takes clang, libFuzzer's and the sanitizers' run-time (libclang-rt-14-dev) and
# llvm-symbolizer (llvm-14) for readable reports.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix
  wine64 wine
  clang libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
