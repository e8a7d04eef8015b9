#!/bin/sh
# Times kestrel-design --check: NPROBES probes of 50 bases (seeded windows of the genes, every
# tenth with three substitutions, so that some are held by no gene) against the seeded benchmark
# gene set of NGENES genes, with one search worker per core. Prints wall and processor time,
# peak memory, the ideal (the time the full screening kernel needs for the probe-columns that
# the check aligned, from --stats) and processor time over the ideal.
#
# Usage: bench/run_check_bench.sh [NPROBES [NGENES]]   (default 80000 probes, 2350 genes: 4 Mb)
# Environment: KESTREL_DESIGN (default build/kestrel-design), BENCH_DIR (default
# build/bench-genes).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${KESTREL_DESIGN:-$ROOT/build/kestrel-design}
WORK=${BENCH_DIR:-$ROOT/build/bench-genes}
NPROBES=${1:-80000}
NGENES=${2:-2350}

if [ ! -x /usr/bin/time ]; then
    apt-get update >/dev/null && apt-get install -y time >/dev/null
fi
[ -x "$BIN" ] || { echo "no $BIN: build first (make build)" >&2; exit 1; }
mkdir -p "$WORK"
GENES=$WORK/genes-$NGENES.fa
[ -f "$GENES" ] || python3 "$ROOT/bench/make_gene_sets.py" "$WORK" "$NGENES" >/dev/null
PROBES=$WORK/probes-$NPROBES-of-$NGENES.fa
python3 - "$GENES" "$PROBES" "$NPROBES" <<'PY'
import random, sys
genes, seq = [], []
for line in open(sys.argv[1]):
    if line.startswith(">"):
        seq = []
        genes.append(seq)
    else:
        seq.append(line.strip())
genes = ["".join(g) for g in genes if len("".join(g)) >= 50]
rng = random.Random(28)
with open(sys.argv[2], "w") as out:
    for k in range(int(sys.argv[3])):
        g = rng.choice(genes)
        s = rng.randrange(len(g) - 49)
        probe = list(g[s:s + 50])
        if k % 10 == 9:
            for i in rng.sample(range(50), 3):
                probe[i] = rng.choice("ACGT".replace(probe[i], ""))
        out.write(f">p{k + 1}\n{''.join(probe)}\n")
PY

err=$WORK/check.err
/usr/bin/time -v "$BIN" --quiet --stats --check "$PROBES" "$GENES" --check-output "$WORK/check.tsv" 2>"$err" || {
    cat "$err" >&2
    exit 1
}
awk -F'\t' -v probes="$NPROBES" -v genes="$NGENES" '
    /Elapsed \(wall clock\)/ { n = split($0, a, ": "); t = a[n]; k = split(t, p, ":");
                               wall = (k == 3) ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
    /User time \(seconds\)/ { n = split($0, a, ": "); cpu += a[n] }
    /System time \(seconds\)/ { n = split($0, a, ": "); cpu += a[n] }
    /Maximum resident set size/ { n = split($0, a, ": "); peak = a[n] / 1024 }
    $1 == "stats" && $2 == "aligned_probe_columns" { columns = $3 }
    $1 == "stats" && $2 == "ideal_kernel_seconds" { ideal = $3 }
    END {
        printf "probes\tgenes\twall_s\tcpu_s\tpeak_mb\taligned_probe_columns\tideal_kernel_s\tcpu_over_ideal\n"
        printf "%d\t%d\t%.1f\t%.1f\t%.0f\t%s\t%.1f\t%.2f\n", probes, genes, wall, cpu, peak, columns, ideal, cpu / ideal
    }' "$err"
