#!/bin/sh
# Installs the Debian packages that building, running and testing Kestrel need,
# only those that are missing, and says which ones it installs.
set -eu

PACKAGES="cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
qt6-base-dev libgl-dev libedlib-dev primer3 python3 zlib1g-dev \
clang libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
