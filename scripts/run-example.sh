#!/bin/sh
# The main job on the bundled example: design probes with the default parameters.
set -eu
BUILD_DIR=${1:-build}
echo "Designing probes for examples/genes.fa with the default parameters ($BUILD_DIR/kestrel-design examples/genes.fa)"
exec "$BUILD_DIR/kestrel-design" examples/genes.fa
