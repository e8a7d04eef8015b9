#!/bin/sh
# Installs the Debian packages that building, running and testing Kestrel need,
# only those that are missing, and says which ones it installs.
# usage: scripts/install-deps.sh [--cluster]
set -eu

PACKAGES="cmake make g++ ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libedlib-dev python3-edlib primer3 python3 locales snakemake \
zlib1g-dev nettle-dev libhts-dev libgff-dev gffread bedtools clang libclang-rt-14-dev chromium \
help2man librsvg2-bin dpkg-dev file man-db lintian desktop-file-utils appstream"
# chromium: the HTML report is checked as rendered, in headless Chromium.
# gffread and bedtools: the tests' references for the sequences built from an annotation and
# for the probes' BED lines. python3-edlib: the distances of a probe check are compared with edlib's.
# On amd64, the cross compiler and qemu-aarch64 of the tests' ARM64 step (scripts/arm64-check.sh).
if [ "$(dpkg --print-architecture)" = amd64 ]; then
    PACKAGES="$PACKAGES crossbuild-essential-arm64 qemu-user"
fi
# --cluster: also what the workflow test on a local Slurm cluster starts.
if [ "${1:-}" = "--cluster" ]; then
    PACKAGES="$PACKAGES slurmctld slurmd slurm-client munge"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

if [ -n "$missing" ]; then
    echo "Installing missing packages:$missing"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

# The dialog tests run under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Generating the de_DE.UTF-8 locale"
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
