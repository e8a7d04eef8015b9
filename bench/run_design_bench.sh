#!/bin/sh
# Runs kestrel-design on the seeded benchmark gene sets, once with one search worker per core
# and once with --threads 1, and prints wall time, peak memory, candidate windows screened per
# second and probes designed as a table.
#
# Usage: bench/run_design_bench.sh [SIZE ...]
#   SIZE: small (50 genes, the default), medium (500), large (3000) or a gene count. The
#   search compares every candidate with every other gene, so the time grows with the square
#   of the set: on two cores medium takes about a minute, large (5 Mb) about half an hour.
# Environment: KESTREL_DESIGN (default build/kestrel-design), BENCH_DIR (default build/bench-genes).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${KESTREL_DESIGN:-$ROOT/build/kestrel-design}
WORK=${BENCH_DIR:-$ROOT/build/bench-genes}

if [ ! -x /usr/bin/time ]; then
    apt-get update >/dev/null && apt-get install -y time >/dev/null
fi
if [ ! -x "$BIN" ]; then
    echo "no $BIN: build first (make build)" >&2
    exit 1
fi
[ $# -gt 0 ] || set -- small

# run FILE THREADS: prints "wall_seconds peak_mb windows windows_per_second probes"
run() {
    err="$WORK/run.err"
    if [ "$2" = all ]; then threads=0; else threads=$2; fi
    /usr/bin/time -v "$BIN" --quiet --stats --threads "$threads" "$1" 2>"$err" || {
        cat "$err" >&2
        exit 1
    }
    awk -F'\t' '
        /Elapsed \(wall clock\)/ { n = split($0, a, ": "); t = a[n]; k = split(t, p, ":");
                                   wall = (k == 3) ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
        /Maximum resident set size/ { n = split($0, a, ": "); peak = a[n] / 1024 }
        $1 == "stats" { s[$2] = $3 }
        END { printf "%.2f %.1f %d %d %d\n", wall, peak, s["candidate_windows"], s["windows_per_second"], s["selected_probes"] }
    ' "$err"
}

mkdir -p "$WORK"
printf '%-7s %-8s %10s %9s %11s %11s %8s %12s\n' genes threads wall_s peak_MB windows windows/s probes speed-up
for file in $(python3 "$ROOT/bench/make_gene_sets.py" "$WORK" "$@"); do
    genes=$(grep -c '^>' "$file")
    all=$(run "$file" all)
    one=$(run "$file" 1)
    ratio=$(echo "$all $one" | awk '{ printf "%.2f", ($1 > 0) ? $6 / $1 : 0 }')
    echo "$all" | awk -v g="$genes" -v r="$ratio" '{ printf "%-7s %-8s %10s %9s %11s %11s %8s %12s\n", g, "all", $1, $2, $3, $4, $5, r "x" }'
    echo "$one" | awk -v g="$genes" '{ printf "%-7s %-8s %10s %9s %11s %11s %8s %12s\n", g, "1", $1, $2, $3, $4, $5, "1.00x" }'
done
