#!/usr/bin/env bash
# Builds and runs the benchmarks. The generated account sets are kept in the
# cache folder between runs ($VEERP_BENCH_CACHE, <build>/bench-cache by
# default) and made again only when missing or of another scale.
#
#   bench/run.sh [Google Benchmark options, e.g. --benchmark_filter=Controller]
#
# VEERP_BENCH_SCALE   full (default) or small
# VEERP_BENCH_PG      "host=H port=P user=U password=W": also a large set on
#                     PostgreSQL (else $VEERP_TEST_PG; none: SQLite only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VEERP_BUILD_DIR:-$root/build}
cache=${VEERP_BENCH_CACHE:-$build/bench-cache}
scale=${VEERP_BENCH_SCALE:-full}
pg=${VEERP_BENCH_PG:-${VEERP_TEST_PG:-}}

export CCACHE_BASEDIR=$root
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-Release}"
fi
cmake --build "$build" --parallel "$(nproc)" --target VeBench
bin=$build/bin
mkdir -p "$cache"

if [ ! -f "$cache/large/.scale-$scale" ]; then
  echo "Generating the $scale data set in $cache/large (once)"
  rm -rf "$cache/large"
  "$bin/VeGenData" --home "$cache/large" --scale "$scale" --create Large
  touch "$cache/large/.scale-$scale"
fi

host=127.0.0.1 port=5432 user= password=
for kv in $pg; do
  case $kv in
    host=*) host=${kv#host=} ;;
    port=*) port=${kv#port=} ;;
    user=*) user=${kv#user=} ;;
    password=*) password=${kv#password=} ;;
  esac
done
# The marker names the server: another server gets its own copy.
if [ -n "$pg" ] && [ ! -f "$cache/large/.pg-$scale-$host-$port" ]; then
  if [ -f "$cache/large/VeSys.ves" ]; then
    # Forget an earlier copy on another server.
    "$bin/VeGenData" --home "$cache/large" --forget "Large PG" >/dev/null
  fi
  echo "Generating the $scale data set on PostgreSQL $host:$port (once)"
  PGPASSWORD=$password psql -q -h "$host" -p "$port" -U "$user" -d postgres \
    -c "DROP DATABASE IF EXISTS veerp_bench_large" >/dev/null
  "$bin/VeGenData" --home "$cache/large" --scale "$scale" --create "Large PG" --kind 1 \
    --pg "$host:$port" --pg-user "$user" --pg-password "$password" --database veerp_bench_large
  rm -f "$cache"/large/.pg-*
  touch "$cache/large/.pg-$scale-$host-$port"
fi

if [ ! -f "$cache/alerts/.done" ]; then
  echo "Generating the 20 alert account sets in $cache/alerts (once)"
  rm -rf "$cache/alerts"
  "$bin/VeGenData" --home "$cache/alerts" --scale alerts --create Alerts --count 20 >/dev/null
  touch "$cache/alerts/.done"
fi

cd "$cache"
exec "$bin/VeBench" --cache "$cache" "$@"
