#!/usr/bin/env bash
# Installs what is missing, builds, starts a throw-away PostgreSQL cluster
# on loopback and runs every test on both engines.
#
#   scripts/test.sh              the plain build (build/)
#   scripts/test.sh --sanitize   the same tests built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer (build-sanitize/);
#                                any report fails its test
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=
for arg in "$@"; do
  case $arg in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
"$root/scripts/install-deps.sh"
if [ -n "$sanitize" ]; then
  "$root/scripts/build.sh" --sanitize
  build=${VEERP_BUILD_DIR:-$root/build-sanitize}
else
  "$root/scripts/build.sh"
  build=${VEERP_BUILD_DIR:-$root/build}
fi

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
timeout=900
if [ -n "$sanitize" ]; then
  # A report aborts the process, so its test fails. Leaks are reported
  # too, except those of the system libraries listed in the suppressions.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
  # Tests that wait for a deadline give the slower build room.
  export VEERP_TEST_SLOWDOWN=${VEERP_TEST_SLOWDOWN:-4}
  timeout=2400
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout "$timeout"
