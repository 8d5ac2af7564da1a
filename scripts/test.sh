#!/usr/bin/env bash
# Builds and tests every lane: native with AddressSanitizer + UBSan, the threaded tests again
# under ThreadSanitizer, the Windows DLLs under Wine, then each fuzz target for FUZZ_SECONDS
# (default 30). Installs what is missing first; prints each lane's time at the end.
# scripts/test.sh [lane ...]   (default: asan tsan windows fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

# Processor seconds (user + system) of the finished child processes so far, into $cpu: with
# the wall times, what a lane would take on a machine with fewer cores. (`times` must run in
# this shell: a subshell starts counting from zero.)
cpu_file=$(mktemp)
cpu_seconds() {
  times >"$cpu_file"
  cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; ++i) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }
                       printf "%d", t }' "$cpu_file")
}

started=$SECONDS
scripts/install-deps.sh
summary=("packages: $((SECONDS - started)) s")

lanes=("$@")
[ ${#lanes[@]} -eq 0 ] && lanes=(asan tsan windows fuzz)
jobs=$(nproc)
status=0
passed=0
failed=0

# One prefix and one wineserver for the whole Windows lane: the server is started persistent
# (it cannot start before its prefix folder exists) and the prefix booted before the first test,
# so no test pays Wine's start-up, and ctest never waits on Wine's services, which would
# otherwise outlive the test that started them. A server left by an earlier run is replaced, as
# it may not be persistent. The test preset names the same prefix.
wine_up=0
start_wine() {
  export WINEPREFIX=$PWD/build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -p
  wine wineboot --init </dev/null >/dev/null 2>&1
  wine_up=1
}
finish() {
  [ $wine_up -eq 1 ] && wineserver -k 2>/dev/null
  rm -f "$cpu_file"
}
trap finish EXIT

for lane in "${lanes[@]}"; do
  started=$SECONDS
  cpu_seconds
  cpu_started=$cpu
  echo "=== $lane: build"
  scripts/build.sh "$lane"
  built=$((SECONDS - started))
  echo "=== $lane: test"
  [ "$lane" = windows ] && start_wine
  if [ "$lane" = fuzz ]; then
    run=(scripts/fuzz.sh)
  else
    run=(ctest --preset "$lane" -j "$jobs")
  fi
  if "${run[@]}"; then
    verdict=passed
    passed=$((passed + 1))
  else
    verdict=FAILED
    failed=$((failed + 1))
    status=1
  fi
  cpu_seconds
  summary+=("$lane: $verdict (build $built s, test $((SECONDS - started - built)) s; processor time $((cpu - cpu_started)) s)")
done

echo "=== summary ($(nproc) cores)"
printf '%s\n' "${summary[@]}"
echo "total: $SECONDS s"
echo "lanes: $passed passed, $failed failed"
exit $status
