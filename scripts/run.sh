#!/usr/bin/env bash
# The main job on this machine: build the native lane, lay out the Creo application folder
# (cmake --install), and let creo-host start pelorin-creo from it, press its ribbon button and
# stop it, printing what the designer and the log would show.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh native
app=build/native/app
rm -rf "$app"
cmake --install build/native --prefix "$app" >/dev/null
mkdir -p build/native/creo-work
exec build/native/bin/creo-host "$app/protk.dat" standins/host/scenarios/pelorin-ribbon.json \
  --workdir build/native/creo-work "$@"
