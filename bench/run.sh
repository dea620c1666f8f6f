#!/usr/bin/env bash
# Builds and runs the benchmarks at the full scale and at twice that, and
# ends with one table of every case: target, figure, ratio, pass or fail.
# The generated account sets are kept in the cache folder between runs
# ($VEERP_BENCH_CACHE, <build>/bench-cache by default) and made again only
# when missing.
#
#   bench/run.sh [Google Benchmark options, e.g. --benchmark_filter=Controller]
#
# VEERP_BENCH_SCALES  the scales to run, "full double" by default ("small"
#                     for a quick look)
# VEERP_BENCH_PG      "host=H port=P user=U password=W": also the large sets
#                     on PostgreSQL, directly and through a proxy that adds
#                     about 2 ms to each round trip (else $VEERP_TEST_PG;
#                     none: SQLite only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VEERP_BUILD_DIR:-$root/build}
cache=${VEERP_BENCH_CACHE:-$build/bench-cache}
scales=${VEERP_BENCH_SCALES:-${VEERP_BENCH_SCALE:-full double}}
pg=${VEERP_BENCH_PG:-${VEERP_TEST_PG:-}}

export CCACHE_BASEDIR=$root
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-Release}"
fi
cmake --build "$build" --parallel "$(nproc)" --target VeBench
bin=$build/bin
mkdir -p "$cache"

host=127.0.0.1 port=5432 user= password=
for kv in $pg; do
  case $kv in
    host=*) host=${kv#host=} ;;
    port=*) port=${kv#port=} ;;
    user=*) user=${kv#user=} ;;
    password=*) password=${kv#password=} ;;
  esac
done

for scale in $scales; do
  home=$cache/$scale
  if [ ! -f "$home/.done" ]; then
    echo "Generating the $scale data set in $home (once)"
    rm -rf "$home"
    "$bin/VeGenData" --home "$home" --scale "$scale" --create Large
    touch "$home/.done"
  fi
  # The marker names the server: another server gets its own copy.
  database=veerp_bench_$scale
  if [ -n "$pg" ] && [ ! -f "$home/.pg-$host-$port" ]; then
    # Forget an earlier copy on another server.
    "$bin/VeGenData" --home "$home" --forget "Large PG" >/dev/null 2>&1 || true
    echo "Generating the $scale data set on PostgreSQL $host:$port (once)"
    PGPASSWORD=$password psql -q -h "$host" -p "$port" -U "$user" -d postgres \
      -c "DROP DATABASE IF EXISTS $database" >/dev/null
    "$bin/VeGenData" --home "$home" --scale "$scale" --create "Large PG" --kind 1 \
      --pg "$host:$port" --pg-user "$user" --pg-password "$password" --database "$database"
    rm -f "$home"/.pg-*
    touch "$home/.pg-$host-$port"
  fi
  alerts=alerts
  [ "$scale" = double ] && alerts=alerts-double
  if [ ! -f "$cache/$alerts/.done" ]; then
    echo "Generating the 20 alert account sets in $cache/$alerts (once)"
    rm -rf "$cache/$alerts"
    "$bin/VeGenData" --home "$cache/$alerts" --scale "$alerts" --create Alerts --count 20 >/dev/null
    touch "$cache/$alerts/.done"
  fi
done

table=$cache/results.tsv
rm -f "$table"
cd "$cache"
for scale in $scales; do
  echo "== $scale"
  "$bin/VeBench" --cache "$cache" --scale "$scale" --table "$table" "$@"
done
echo
echo "Load at the end: $(uptime)"
exec "$bin/VeBench" --print-table "$table"
