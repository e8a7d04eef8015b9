#!/bin/sh
# The main job on the bundled example.
set -eu
BUILD_DIR=${1:-build}
exec "$BUILD_DIR/kestrel-design" examples/genes.fa
