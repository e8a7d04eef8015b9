#!/bin/sh
# The ARM64 step of `make test`: cross-builds the Qt-free part for ARM64
# (cmake/aarch64-linux-gnu.cmake), runs the engine's unit tests under qemu-aarch64, and runs the
# ARM64 kestrel-design on a few designs on the NEON and on the scalar path: each report must be
# byte for byte that of the x86 build but for its clock lines. Without the cross compiler or
# qemu-aarch64, or on an ARM64 machine, it says so in one line and passes.
# usage: scripts/arm64-check.sh X86_BUILD_DIR [ARM64_BUILD_DIR]
set -eu
if [ "$(uname -m)" = aarch64 ]; then
    echo "ARM64 step skipped: this machine is ARM64, the tests run natively on it"
    exit 0
fi
if ! command -v aarch64-linux-gnu-g++ >/dev/null || ! command -v qemu-aarch64 >/dev/null; then
    echo "ARM64 step skipped: no aarch64-linux-gnu-g++ or qemu-aarch64" \
        "(Debian's crossbuild-essential-arm64 and qemu-user; scripts/install-deps.sh installs them)"
    exit 0
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
X86_DESIGN=$(cd "$1" && pwd)/kestrel-design
DIR=$(mkdir -p "${2:-$ROOT/build-arm64}" && cd "${2:-$ROOT/build-arm64}" && pwd)
echo "ARM64 step: cross build, engine tests and reports under qemu-aarch64"
sh "$ROOT/scripts/arm64-libraries.sh" "$DIR/libraries"
LAUNCHER=""
command -v ccache >/dev/null && LAUNCHER=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake -S "$ROOT" -B "$DIR" --toolchain "$ROOT/cmake/aarch64-linux-gnu.cmake" -DKESTREL_GUI=OFF \
    -DKESTREL_ARM64_ROOT="$DIR/libraries" -DCMAKE_BUILD_TYPE=Release $LAUNCHER >/dev/null
env -u MAKEFLAGS -u MAKELEVEL cmake --build "$DIR" -j "$(nproc)" --target test_engine kestrel-design fitting \
    -- --no-print-directory >"$DIR/build.log" 2>&1 || { cat "$DIR/build.log" >&2; exit 1; }

export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu
qemu-aarch64 "$DIR/tests/test_engine" --gtest_brief=1

# The designs: real genes (the first yeast genes of bench/yeast_genes.py) at 50 and 70 bases, and
# the example genes with their family at 50 and 128 (two words a lane).
WORK="$DIR/reports"
mkdir -p "$WORK"
cd "$WORK"
if [ ! -s yeast.fa ]; then
    python3 "$ROOT/bench/yeast_genes.py" all-yeast.fa >/dev/null 2>yeast.log || { cat yeast.log >&2; exit 1; }
    awk '/^>/ { n++ } n <= 15' all-yeast.fa >yeast.fa
fi
cp "$ROOT/examples/genes.fa" genes.fa
failed=0
for design in yeast.fa:50 yeast.fa:70 genes.fa:50 genes.fa:128; do
    genes=${design%:*}
    length=${design#*:}
    "$X86_DESIGN" --quiet --probe-length "$length" --output x86.out "$genes"
    sh "$ROOT/scripts/without-clock.sh" x86.out >x86.timeless
    for path in neon scalar; do
        KESTREL_SIMD=$path qemu-aarch64 "$DIR/kestrel-design" --quiet --probe-length "$length" --output "$path.out" "$genes"
        sh "$ROOT/scripts/without-clock.sh" "$path.out" >"$path.timeless"
        if cmp -s x86.timeless "$path.timeless"; then
            echo "ARM64 $path, $genes at $length bases: the report is the x86 build's"
        else
            echo "FAIL: ARM64 $path, $genes at $length bases: the report differs from the x86 build's:" >&2
            diff x86.timeless "$path.timeless" | head -20 >&2
            failed=1
        fi
    done
done
exit $failed
