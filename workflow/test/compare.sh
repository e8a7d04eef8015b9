# Sourced by the workflow tests. Runs the workflow on examples/genes.fa (or GENES) with 3 shards in
# the folder $WORK (snakemake's extra arguments given to run_workflow) and compares its report with
# the report of one kestrel-design run: they must be the same apart from the three clock lines.
# DESIGN holds the one run's design options and CONFIG the workflow's config keys that ask for the
# same design (both empty by default).
# Needs REPO, KESTREL (the kestrel-design to use) and WORK. An installed workflow is run with
# SNAKEFILE and GENES set to its places and KESTREL_ON_PATH=1: the workflow is not told which
# kestrel-design to take and finds KESTREL on PATH.

GENES="${GENES:-$REPO/examples/genes.fa}"
SNAKEFILE="${SNAKEFILE:-$REPO/workflow/Snakefile}"

without_clock() {
    sh "$REPO/scripts/without-clock.sh" "$1"
}

# shellcheck disable=SC2086  # DESIGN and CONFIG are lists of words
run_workflow() {
    "$KESTREL" --quiet ${DESIGN:-} --output "$WORK/one-run.out" "$GENES"
    # A job that can never start would keep snakemake waiting: the run has ten minutes.
    if [ "${KESTREL_ON_PATH:-}" = 1 ]; then
        [ "$(command -v kestrel-design)" = "$KESTREL" ] || { echo "FAIL: $KESTREL is not PATH's kestrel-design" >&2; return 1; }
        set -- --config genes="$GENES" shards=3 outdir="$WORK/out" ${CONFIG:-} "$@"
    else
        set -- --config genes="$GENES" shards=3 outdir="$WORK/out" kestrel="$KESTREL" ${CONFIG:-} "$@"
    fi
    timeout -k 30 600 snakemake -s "$SNAKEFILE" --directory "$WORK" "$@"
    report="$WORK/out/$(basename "$GENES").out"
    without_clock "$WORK/one-run.out" >"$WORK/one-run.timeless"
    without_clock "$report" >"$WORK/workflow.timeless"
    if ! cmp -s "$WORK/one-run.timeless" "$WORK/workflow.timeless"; then
        echo "FAIL: the workflow's report differs from the one-run report:" >&2
        diff "$WORK/one-run.timeless" "$WORK/workflow.timeless" | head -20 >&2
        return 1
    fi
    page="$WORK/out/$(basename "$GENES").html"
    if ! grep -q "<h1>Kestrel design of $GENES</h1>" "$page"; then
        echo "FAIL: the workflow wrote no HTML page of the design: $page" >&2
        return 1
    fi
    echo "The workflow's report equals the one-run report apart from the times: $report"
}
