#!/bin/sh
# Unpacks the arm64 libraries that the ARM64 cross build links (zlib, Edlib, GoogleTest, nettle, htslib,
# libgff) from Debian's arm64 packages into ROOT, without installing them: the amd64 system stays
# as it is.
# Only their static archives are kept, so that the programs need no arm64 library at run time but
# the cross toolchain's. --desktop adds Qt for the desktop program: its development packages and
# shared libraries, but not the libraries that Qt itself loads (see docs/arm64.md).
# Adds arm64 to dpkg's architectures first if it is missing (as root).
# usage: scripts/arm64-libraries.sh ROOT [--desktop]
set -eu
ROOT=$1
# htslib and libgff read genomes and annotations; htslib's own libraries come with it, as archives.
PACKAGES="zlib1g-dev libedlib-dev libgtest-dev libgmock-dev libhts-dev libhtscodecs-dev libbz2-dev libdeflate-dev \
liblzma-dev libgff-dev nettle-dev"
QT_PACKAGES="qt6-base-dev qt6-charts-dev libqt6opengl6-dev qmake6 libgl-dev libglx-dev libopengl-dev \
libgl1 libglx0 libopengl0 libglvnd0 libvulkan-dev libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 \
libqt6opengl6 libqt6openglwidgets6 libqt6test6 libqt6dbus6 libqt6network6 libqt6concurrent6 \
libqt6printsupport6 libqt6sql6 libqt6xml6"
case "${2:-}" in
    "" | --desktop) STAMP="$ROOT/.unpacked${2:+-desktop}" ;;
    *) echo "usage: scripts/arm64-libraries.sh ROOT [--desktop]" >&2 && exit 2 ;;
esac

# Unpacked already, from the same list of packages.
[ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$PACKAGES" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding arm64 to dpkg's architectures, for the arm64 libraries of the cross build"
    $SUDO dpkg --add-architecture arm64
    $SUDO apt-get update -qq
fi

# unpack FOLDER PACKAGE...: downloads the arm64 packages into ROOT/FOLDER and unpacks them into ROOT.
unpack() {
    folder="$ROOT/$1"
    shift
    mkdir -p "$folder"
    # shellcheck disable=SC2046
    if ! (cd "$folder" && apt-get download -qq $(printf '%s:arm64 ' "$@") 2>"$folder/download.log"); then
        cat "$folder/download.log" >&2
        exit 1
    fi
    for deb in "$folder"/*.deb; do dpkg-deb -x "$deb" "$ROOT"; done
}

rm -rf "$ROOT"
ROOT=$(mkdir -p "$ROOT" && cd "$ROOT" && pwd)
unpack debs $PACKAGES
find "$ROOT" -name '*.so*' -delete
[ "${2:-}" = --desktop ] && unpack qt-debs $QT_PACKAGES
echo "$PACKAGES" >"$STAMP"
