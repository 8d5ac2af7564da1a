#!/usr/bin/env bash
# The main job on this machine: build the native lane, lay out the Creo application folder
# (cmake --install), and let creo-host start pelorin-creo from it and play the designer's road:
# sign-in, the sample gearbox assembly uploaded and opened, then its drawing uploaded as a PDF.
# It prints what the designer sees, the browser, what reached the service and the plug-in log.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh native
app=build/native/app
rm -rf "$app"
cmake --install build/native --prefix "$app" >/dev/null
rm -rf build/native/creo-work
mkdir -p build/native/creo-work
exec build/native/bin/creo-host "$app/protk.dat" standins/host/scenarios/pelorin-upload.json \
  --workdir build/native/creo-work --print-log "$@"
