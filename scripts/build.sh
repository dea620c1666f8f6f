#!/usr/bin/env bash
# Configures and builds everything into build/ (or $VEERP_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VEERP_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=$root
# No include_file_mtime/ctime sloppiness: a header changed while a unit compiles
# (a merge during a build) would otherwise cache the old object under the new header.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_NOHASHDIR=1
type=${CMAKE_BUILD_TYPE:-RelWithDebInfo}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type"
fi
cmake --build "$build" --parallel "$(nproc)"
