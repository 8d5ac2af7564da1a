#!/usr/bin/env bash
# The main job on this machine: build the native lane, lay out the Creo application folder
# (cmake --install), and let creo-host start pelorin-creo from it and play the designer's road:
# sign-in, the sample gearbox assembly uploaded and opened, then its drawing uploaded as a PDF.
# It prints what the designer sees, the browser, what reached the service and the plug-in log.
#
# scripts/run.sh --torture [creo-host options, e.g. --jobs 4 --torture-every 25]: the same road
# failed call by call (creo-host's torture mode, every pass its output names); the last line is
# "<runs> runs, <clean> clean", and the exit code is non-zero unless every run was clean.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh native
app=build/native/app
rm -rf "$app"
cmake --install build/native --prefix "$app" >/dev/null
rm -rf build/native/creo-work
mkdir -p build/native/creo-work
for argument in "$@"; do
  if [[ "$argument" == "--torture" ]]; then
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    set +e
    build/native/bin/creo-host "$app/protk.dat" standins/host/scenarios/pelorin-upload.json "$@" | tee "$output"
    status=${PIPESTATUS[0]}
    set -e
    # "torture: M of N runs clean; ..." is the total over all passes.
    summary=$(sed -n 's/^torture: \([0-9]*\) of \([0-9]*\) runs clean;.*/\2 runs, \1 clean/p' "$output" | tail -n 1)
    echo "${summary:-0 runs, 0 clean}"
    exit "$status"
  fi
done
exec build/native/bin/creo-host "$app/protk.dat" standins/host/scenarios/pelorin-upload.json \
  --workdir build/native/creo-work --print-log "$@"
