#!/usr/bin/env bash
# Installs what is missing, builds and starts VeERP on the embedded database.
# The home folder (catalogue, account sets, ini files, reports) is
# $VEERP_HOME, ~/VeERP by default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VEERP_BUILD_DIR:-$root/build}
export VEERP_HOME=${VEERP_HOME:-$HOME/VeERP}
exec "$build/bin/VeERP" "$@"
