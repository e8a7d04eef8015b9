#!/bin/sh
# Peak memory of large runs (/usr/bin/time -v) and their outputs, compared byte for byte:
#   run     a design with 2 workers, with --candidates --gene-summary --fasta --html and without
#           them; with KESTREL_DESIGN_BEFORE naming an earlier build, its run with the outputs too,
#           every output compared with this build's
#   shards  the N shards of the design, then the merge with every output, compared with the run's
#   merge   the merge alone, of shard files made already (SHARD_DIR)
# Reports and HTML pages are compared without their clock lines (and the merge's page without
# its "Search workers" line, which names the shards).
#
# Usage: bench/large_runs_bench.sh GENES [N] [PART ...]   (N: shards, default 4; parts: run shards)
# Environment: KESTREL_DESIGN (default build/kestrel-design), KESTREL_DESIGN_BEFORE (none),
# BENCH_DIR (default build/large-runs), SHARD_DIR (default BENCH_DIR/shards).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${KESTREL_DESIGN:-$ROOT/build/kestrel-design}
BEFORE=${KESTREL_DESIGN_BEFORE:-}
WORK=${BENCH_DIR:-$ROOT/build/large-runs}
SHARDS_AT=${SHARD_DIR:-$WORK/shards}
[ $# -ge 1 ] || { echo "usage: $0 GENES [N] [run|shards|merge ...]" >&2; exit 2; }
GENES=$1
N=${2:-4}
shift $(($# >= 2 ? 2 : 1))
[ $# -gt 0 ] || set -- run shards
[ -x /usr/bin/time ] || { apt-get update >/dev/null && apt-get install -y time >/dev/null; }
mkdir -p "$WORK" "$SHARDS_AT"

# measure NAME COMMAND...: runs it, prints its wall seconds and peak memory in MB
measure() {
    name=$1
    shift
    /usr/bin/time -v "$@" 2>"$WORK/$name.time" >"$WORK/$name.stdout" || { cat "$WORK/$name.time" >&2; exit 1; }
    awk -v name="$name" '
        /Elapsed \(wall clock\)/ { n = split($0, a, ": "); k = split(a[n], p, ":");
                                   wall = (k == 3) ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
        /Maximum resident set size/ { n = split($0, a, ": "); peak = a[n] / 1024 }
        END { printf "%-28s %9.1f s %9.1f MB\n", name, wall, peak }' "$WORK/$name.time"
}

# outputs PREFIX: the output options of a run that writes every output beside PREFIX
outputs() {
    echo --output "$1.out" --candidates "$1.candidates.tsv" --gene-summary "$1.summary.tsv" --fasta "$1.fa" --html "$1.html"
}

# same A B: compares the outputs of two runs, clock lines aside
same() {
    for ext in candidates.tsv summary.tsv fa; do cmp -s "$1.$ext" "$2.$ext" || echo "  DIFFERENT: $1.$ext $2.$ext"; done
    for f in "$1" "$2"; do
        grep -Ev '^(Creation Time|Time Started|Time Finished)' "$f.out" >"$f.out.clockless"
        sed -E 's/(Time (Started|Finished)|Search workers)<\/th><td>[^<]*//' "$f.html" >"$f.html.clockless"
    done
    for ext in out html; do cmp -s "$1.$ext.clockless" "$2.$ext.clockless" || echo "  DIFFERENT: $1.$ext $2.$ext"; done
    echo "  compared: $(basename "$1") and $(basename "$2")"
}

for part in "$@"; do
    case $part in
    run)
        # shellcheck disable=SC2046
        measure run-with-outputs "$BIN" --quiet --threads 2 $(outputs "$WORK/one") "$GENES"
        measure run-report-only "$BIN" --quiet --threads 2 --output "$WORK/plain.out" "$GENES"
        if [ -n "$BEFORE" ]; then
            # shellcheck disable=SC2046
            measure before-with-outputs "$BEFORE" --quiet --threads 2 $(outputs "$WORK/before") "$GENES"
            same "$WORK/one" "$WORK/before"
        fi
        ;;
    shards)
        k=1
        while [ "$k" -le "$N" ]; do
            measure "shard-$k-of-$N" "$BIN" --quiet --threads 2 --shard "$k/$N" "$GENES" \
                --shard-output "$SHARDS_AT/part.$k.shard"
            k=$((k + 1))
        done
        ;;
    esac
    case $part in
    shards | merge)
        # shellcheck disable=SC2046
        measure "merge-of-$N" "$BIN" --quiet --merge $(outputs "$WORK/merged") "$GENES" "$SHARDS_AT"/part.*.shard
        if [ -f "$WORK/one.out" ]; then same "$WORK/merged" "$WORK/one"; fi
        ;;
    esac
done
