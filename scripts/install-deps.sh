#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Safe to run again: only what is missing is installed.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config
  # Qt 6: widgets, SQL drivers, print support, charts
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n
  # data, output, mail, secrets, Chinese conversion
  libsqlite3-dev libxlsxwriter-dev libcurl4-openssl-dev libsodium-dev libopencc-dev
  libpq-dev
  fonts-noto-cjk
  # PostgreSQL server and client (account sets of kind 1, backup and restore)
  postgresql postgresql-client
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev poppler-utils xvfb xauth unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
