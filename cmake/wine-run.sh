#!/usr/bin/env bash
# Runs a Windows test binary under Wine, quietly, with a prefix of the build's own.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="${PELORIN_WINEPREFIX:-$HOME/.wine-pelorin}"
fi
exec wine "$@"
