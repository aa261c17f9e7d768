#!/usr/bin/env bash
# Installs the Debian packages Forkway needs to build, test and run. Safe to run again:
# it only calls apt-get when a package is missing, and refreshes the lists first then.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgmp-dev
  libexpat1-dev
  fonts-wqy-microhei xvfb xauth locales
  redis-server redis-tools libhiredis-dev libboost-dev libcpp-httplib-dev libssl-dev libjemalloc-dev wrk
  ccache dpkg-dev
  zlib1g-dev
  prometheus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
else
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A locale whose decimal separator is a comma, so the tests prove numbers in saves and labels
# do not depend on the player's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the de_DE.UTF-8 locale for the locale tests"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
