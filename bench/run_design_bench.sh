#!/bin/sh
# Runs kestrel-design on the seeded benchmark gene sets (or on given gene files), once with one
# search worker per core and once with --threads 1, and prints wall and processor time, peak
# memory, candidate windows screened per second, probes designed, the speed-up of all workers
# over one, and the processor time over the ideal: the time the full screening kernel needs for
# the pairs that the screen aligned (--stats). With KESTREL_DESIGN_BEFORE naming an earlier
# build, each run is repeated with it right after and the ratio of its processor time to this
# build's is printed; a run whose report differs from the earlier build's is named and not timed.
#
# Usage: bench/run_design_bench.sh [SIZE|FILE ...]
#   SIZE: small (50 genes, the default), medium (500), large (3000) or a gene count. The
#   search compares every candidate with every other gene, so the time grows with the square
#   of the set: on two cores medium takes about a minute, large (5 Mb) about half an hour.
#   FILE: a gene file (an argument that names an existing file).
# Environment: KESTREL_DESIGN (default build/kestrel-design), KESTREL_DESIGN_BEFORE (none),
# BENCH_DIR (default build/bench-genes), BENCH_OPTIONS (more options for every run, such as
# "--probe-length 70").
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${KESTREL_DESIGN:-$ROOT/build/kestrel-design}
BEFORE=${KESTREL_DESIGN_BEFORE:-}
WORK=${BENCH_DIR:-$ROOT/build/bench-genes}
OPTIONS=${BENCH_OPTIONS:-}

if [ ! -x /usr/bin/time ]; then
    apt-get update >/dev/null && apt-get install -y time >/dev/null
fi
for bin in "$BIN" $BEFORE; do
    if [ ! -x "$bin" ]; then
        echo "no $bin: build first (make build)" >&2
        exit 1
    fi
done
[ $# -gt 0 ] || set -- small

# run BIN FILE THREADS REPORT: prints "wall_s cpu_s peak_mb windows windows_per_second probes ideal_s"
run() {
    err="$WORK/run.err"
    if [ "$3" = all ]; then threads=0; else threads=$3; fi
    # shellcheck disable=SC2086
    /usr/bin/time -v "$1" --quiet --stats --threads "$threads" $OPTIONS --output "$4" "$2" 2>"$err" || {
        cat "$err" >&2
        exit 1
    }
    awk -F'\t' '
        /Elapsed \(wall clock\)/ { n = split($0, a, ": "); t = a[n]; k = split(t, p, ":");
                                   wall = (k == 3) ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
        /User time \(seconds\)/ { n = split($0, a, ": "); cpu += a[n] }
        /System time \(seconds\)/ { n = split($0, a, ": "); cpu += a[n] }
        /Maximum resident set size/ { n = split($0, a, ": "); peak = a[n] / 1024 }
        $1 == "stats" { s[$2] = $3 }
        END { printf "%.2f %.2f %.1f %d %d %d %.2f\n", wall, cpu, peak, s["candidate_windows"], s["windows_per_second"],
                     s["selected_probes"], s["ideal_kernel_seconds"] }
    ' "$err"
}

# The report without its clock times.
report_body() {
    grep -v -e '^Creation Time' -e '^Time Started' -e '^Time Finished' "$1"
}

# line GENES THREADS RESULT SPEEDUP BEFORE_CPU: one row of the table
line() {
    echo "$3" | awk -v g="$1" -v t="$2" -v r="$4" -v b="$5" '{
        ideal = ($7 > 0) ? sprintf("%.2f", $2 / $7) : "-";
        before = (b == "") ? "" : (b == "differs") ? "report differs: no timing" : sprintf("%.2fx", b / $2);
        printf "%-7s %-8s %9s %9s %8s %10s %10s %7s %9s %11s  %s\n", g, t, $1, $2, $3, $4, $5, $6, r "x", ideal, before }'
}

# before FILE THREADS REPORT: the earlier build's processor seconds, or "differs"
before() {
    [ -n "$BEFORE" ] || return 0
    result=$(run "$BEFORE" "$1" "$2" "$3.before")
    report_body "$3.before" >"$WORK/body.before"
    if report_body "$3" | cmp -s - "$WORK/body.before"; then
        echo "$result" | awk '{ print $2 }'
    else
        echo differs
    fi
}

mkdir -p "$WORK"
printf '%-7s %-8s %9s %9s %8s %10s %10s %7s %9s %11s  %s\n' genes threads wall_s cpu_s peak_MB windows windows/s \
    probes speed-up cpu/ideal "${BEFORE:+before/now (cpu)}"
for arg in "$@"; do
    if [ -f "$arg" ]; then file=$arg; else file=$(python3 "$ROOT/bench/make_gene_sets.py" "$WORK" "$arg"); fi
    genes=$(grep -c '^>' "$file")
    report="$WORK/$(basename "$file").bench"
    all=$(run "$BIN" "$file" all "$report.all")
    all_before=$(before "$file" all "$report.all")
    one=$(run "$BIN" "$file" 1 "$report.1")
    one_before=$(before "$file" 1 "$report.1")
    ratio=$(echo "$all $one" | awk '{ printf "%.2f", ($8 > 0) ? $8 / $1 : 0 }')
    line "$genes" all "$all" "$ratio" "$all_before"
    line "$genes" 1 "$one" 1.00 "$one_before"
done
