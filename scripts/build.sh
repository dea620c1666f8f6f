#!/usr/bin/env bash
# Configures and builds everything into build/ (or $VEERP_BUILD_DIR).
#
#   scripts/build.sh              Release (no debug information)
#   scripts/build.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer,
#                                 into build-sanitize/ (or $VEERP_BUILD_DIR)
#
# CMAKE_BUILD_TYPE chooses another type for a new build folder (RelWithDebInfo
# or Debug for a debugger).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=OFF
for arg in "$@"; do
  case $arg in
    --sanitize) sanitize=ON ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
if [ "$sanitize" = ON ]; then
  build=${VEERP_BUILD_DIR:-$root/build-sanitize}
else
  build=${VEERP_BUILD_DIR:-$root/build}
fi
export CCACHE_BASEDIR=$root
# No include_file_mtime/ctime sloppiness: a header changed while a unit compiles
# (a merge during a build) would otherwise cache the old object under the new header.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_NOHASHDIR=1
type=${CMAKE_BUILD_TYPE:-Release}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVEERP_SANITIZE="$sanitize"
fi
cmake --build "$build" --parallel "$(nproc)"
