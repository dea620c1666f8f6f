#!/usr/bin/env bash
# Installs what is missing, builds, starts a throw-away PostgreSQL cluster
# on loopback and runs every test on both engines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VEERP_BUILD_DIR:-$root/build}

# The PostgreSQL run is skipped only when no server can be started here.
if [ -z "${VEERP_TEST_PG:-}" ]; then
  if pg_env=$("$root/scripts/pg-test-cluster.sh" start); then
    export VEERP_TEST_PG="$pg_env"
    trap '"$root/scripts/pg-test-cluster.sh" stop >/dev/null 2>&1 || true' EXIT
    echo "PostgreSQL test cluster: $VEERP_TEST_PG"
  else
    echo "PostgreSQL test cluster could not be started; database tests run on SQLite only" >&2
  fi
fi

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
