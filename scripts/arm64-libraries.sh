#!/bin/sh
# Unpacks the arm64 libraries that the ARM64 cross build links (zlib, Edlib, GoogleTest) from
# Debian's arm64 packages into ROOT, without installing them: the amd64 system stays as it is.
# Only the static archives are kept, so that the programs need no arm64 library at run time but
# the cross toolchain's. Adds arm64 to dpkg's architectures first if it is missing (as root).
# usage: scripts/arm64-libraries.sh ROOT
set -eu
ROOT=$1
PACKAGES="zlib1g-dev libedlib-dev libgtest-dev libgmock-dev"

[ -f "$ROOT/.unpacked" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding arm64 to dpkg's architectures, for the arm64 libraries of the cross build"
    $SUDO dpkg --add-architecture arm64
    $SUDO apt-get update -qq
fi
rm -rf "$ROOT"
mkdir -p "$ROOT/debs"
# shellcheck disable=SC2046
if ! (cd "$ROOT/debs" && apt-get download -qq $(printf '%s:arm64 ' $PACKAGES) 2>"$ROOT/download.log"); then
    cat "$ROOT/download.log" >&2
    exit 1
fi
for deb in "$ROOT"/debs/*.deb; do dpkg-deb -x "$deb" "$ROOT"; done
find "$ROOT" -name '*.so*' -delete
touch "$ROOT/.unpacked"
