#!/usr/bin/env bash
# Builds the two Debian packages, forkway and forkway-server, into build/packages and checks
# them with lintian. Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
out=build/packages
rm -rf "$out"
cpack --config build/default/CPackConfig.cmake -B "$out"
rm -rf "$out/_CPack_Packages"
if ! command -v lintian >/dev/null 2>&1; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "package: installing lintian to check the packages"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends lintian >/dev/null
fi
# Errors fail the script; warnings and notes are printed for the record.
lintian --fail-on error "$out"/*.deb
ls -l "$out"/*.deb
