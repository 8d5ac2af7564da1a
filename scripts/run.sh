#!/usr/bin/env bash
# The main job on this machine: build the native lane and run the example client against the
# stand-in service core.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh native
exec build/native/bin/nubrix-example "$@"
