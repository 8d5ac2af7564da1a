#!/usr/bin/env bash
# Loads pelorin-creo.dll the way Creo does (creo loader program), from plug-in folders laid out
# here: beside a bogus nubrix.dll in the working directory, without nubrix.dll, and under a path
# longer than 260 characters.
# loader-test.sh <bin dir> <lane: native|windows> <resources dir> [runner]
set -uo pipefail
bin=$1 lane=$2 resources=$3 runner=${4:-}
exe=pelorin_creo_loader
[ "$lane" = windows ] && exe=pelorin_creo_loader.exe

work=$(mktemp -d "${TMPDIR:-/tmp}/pcore-loader-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
# The start entry removes stale session directories: keep it away from other tests' ones.
mkdir -p "$work/temp"
export TMPDIR=$work/temp TMP=$work/temp TEMP=$work/temp
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The program's own folder holds the toolkit and the run-time, never nubrix.dll.
programs=$work/creo
mkdir -p "$programs"
cp "$bin/$exe" "$bin/creo-toolkit.dll" "$programs/"
if [ "$lane" = windows ]; then
  cp "$bin"/libstdc++-6.dll "$bin"/libgcc_s_seh-1.dll "$bin"/libwinpthread-1.dll "$programs/"
else
  cp "$bin"/libwin32-standin.so "$programs/"
fi

install_plugin() {  # <folder> [with-nubrix]
  mkdir -p "$1"
  cp "$bin/pelorin-creo.dll" "$bin/sorvak-windows-amd64.dll" "$1/"
  [ "${2:-}" = with-nubrix ] && cp "$bin/nubrix.dll" "$1/"
  return 0
}

run_case() {  # <name> <plugin folder> <working directory>; sets $output and $log
  local name=$1 folder=$2 cwd=$3
  mkdir -p "$cwd"
  output=$(cd "$cwd" && $runner "$programs/$exe" "$folder/pelorin-creo.dll" "$resources" 2>&1 | tr -d '\r')
  log=$(cat "$cwd/pelorin-integration.log" 2>/dev/null)
  echo "--- $name"
  echo "$output"
}

expect_line() {  # <case> <text> <line>
  grep -qxF "$3" <<<"$2" || fail "$1: expected line '$3'"
}

# 1. nubrix.dll comes from the plug-in's folder, not from the working directory.
plugin=$work/plugin
install_plugin "$plugin" with-nubrix
printf 'pelorin_creo_log_level=DEBUG\n' > "$plugin/pelorin.properties"
mkdir -p "$work/cwd1"
printf 'this is not a library\n' > "$work/cwd1/nubrix.dll"
run_case beside-bogus "$plugin" "$work/cwd1"
expect_line beside-bogus "$output" "start=0"
expect_line beside-bogus "$output" "command=1"
expect_line beside-bogus "$output" "nubrix-beside-plugin=1"
grep -q 'pelorin.properties loaded from: .*plugin.pelorin.properties' <<<"$log" ||
  fail "beside-bogus: properties beside the plug-in were not loaded"
grep -q '\[DEBUG\] \[Pelorin\] Pelorin integration terminated.' <<<"$log" || fail "beside-bogus: no stop entry"

# 2. Without nubrix.dll beside the plug-in the start entry fails (delay loading only).
if [ "$lane" = windows ]; then
  missing=$work/missing
  install_plugin "$missing"
  run_case missing "$missing" "$work/cwd2"
  expect_line missing "$output" "start=1"
  expect_line missing "$output" "command=0"
  errors=$(grep -c '\[ERROR\]' <<<"$log")
  [ "$errors" = 2 ] || fail "missing: expected 2 ERROR lines, got $errors"
  grep -q '\[ERROR\] \[Pelorin\] Failed to load nubrix.dll from ".*missing.nubrix.dll": .* (Win32 error 126)\.' <<<"$log" ||
    fail "missing: load failure line"
  grep -q '\[ERROR\] \[Pelorin\] Error during integration initialization: Failed to load nubrix.dll from .*(Win32 error 126)\.' <<<"$log" ||
    fail "missing: start entry line"
else
  echo "--- missing: native lane links nubrix normally; covered by the unit tests"
fi

# 3. A plug-in folder whose path is longer than 260 characters.
long=$work
while [ ${#long} -le 280 ]; do long=$long/a-rather-long-folder-name-for-creo-applications; done
install_plugin "$long" with-nubrix
run_case long-path "$long" "$work/cwd3"
echo "plug-in folder length: ${#long}"
expect_line long-path "$output" "start=0"
expect_line long-path "$output" "nubrix-beside-plugin=1"

echo "loader cases failed: $failures"
[ "$failures" = 0 ]
