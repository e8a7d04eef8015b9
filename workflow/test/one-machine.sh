#!/bin/sh
# The workflow on this machine (snakemake --cores 2, 3 shards) gives the one-run report, also of
# common probes on the isoform example.
# usage: workflow/test/one-machine.sh [KESTREL_DESIGN]   (default: build/kestrel-design)
set -eu
REPO=$(cd "$(dirname "$0")/../.." && pwd)
KESTREL=$(realpath "${1:-$REPO/build/kestrel-design}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-workflow.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$REPO/workflow/test/compare.sh"
run_workflow --cores 2 --quiet
GENES="$REPO/examples/isoforms.fa" DESIGN="--groups headers --common-probes" CONFIG="groups=headers common_probes=true" \
    run_workflow --cores 2 --quiet
