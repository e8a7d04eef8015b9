#!/bin/sh
# Runs kestrel-design side by side on one gene file without groups, with the genes grouped into
# families (--groups FILE) and with both strands, and prints wall and processor time, the probes
# designed and each run's processor time over the run without groups. The families come from the
# headers: a gene whose second header word is a standard name (PAU8, FLO1) joins the family of
# its letters (PAU, FLO); the others stay groups of their own. Pairs within a group are never
# aligned, so the grouped run should take no longer than the plain one.
#
# Usage: bench/groups_bench.sh [FILE]
#   FILE: a gene file with yeast-style headers; default the 500 yeast genes of
#   bench/yeast_genes.py, made in BENCH_DIR if missing.
# Environment: KESTREL_DESIGN (default build/kestrel-design), BENCH_DIR (default
# build/bench-genes), BENCH_OPTIONS (more options for every run), BENCH_ROUNDS (default 1: each
# variant once per round, in turn).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${KESTREL_DESIGN:-$ROOT/build/kestrel-design}
WORK=${BENCH_DIR:-$ROOT/build/bench-genes}
OPTIONS=${BENCH_OPTIONS:-}
ROUNDS=${BENCH_ROUNDS:-1}
mkdir -p "$WORK"
GENES=${1:-$WORK/yeast.fa}
[ -f "$GENES" ] || python3 "$ROOT/bench/yeast_genes.py" "$GENES"
if [ ! -x /usr/bin/time ]; then
    apt-get update >/dev/null && apt-get install -y time >/dev/null
fi
FAMILIES=$WORK/families.tsv
awk '/^>/ { name = substr($1, 2); if ($2 ~ /^[A-Z]+[0-9]+$/) { family = $2; sub(/[0-9]+$/, "", family);
            print name "\t" family } }' "$GENES" >"$FAMILIES"
echo "$(basename "$GENES"): $(grep -c '^>' "$GENES") genes, $(wc -l <"$FAMILIES") of them in" \
    "$(cut -f2 "$FAMILIES" | sort -u | wc -l) families"

# run NAME OPTIONS...: prints "NAME wall_s cpu_s probes"
run() {
    name=$1
    shift
    # shellcheck disable=SC2086
    /usr/bin/time -v "$BIN" --quiet --stats $OPTIONS "$@" --output "$WORK/groups-$name.out" "$GENES" \
        2>"$WORK/groups-$name.err" || {
        cat "$WORK/groups-$name.err" >&2
        exit 1
    }
    awk -F'\t' -v name="$name" '
        /Elapsed \(wall clock\)/ { n = split($0, a, ": "); k = split(a[n], p, ":"); wall = p[k - 1] * 60 + p[k] }
        /User time \(seconds\)/ { n = split($0, a, ": "); cpu += a[n] }
        /System time \(seconds\)/ { n = split($0, a, ": "); cpu += a[n] }
        $1 == "stats" { s[$2] = $3 }
        END { printf "%s %.2f %.2f %d\n", name, wall, cpu, s["selected_probes"] }' "$WORK/groups-$name.err"
}

printf '%-13s %7s %7s %7s %9s\n' run wall_s cpu_s probes cpu_ratio
round=0
while [ "$round" -lt "$ROUNDS" ]; do
    round=$((round + 1))
    plain=$(run plain)
    families=$(run families --groups "$FAMILIES")
    strands=$(run both-strands --both-strands)
    base=$(echo "$plain" | awk '{ print $3 }')
    for result in "$plain" "$families" "$strands"; do
        echo "$result" | awk -v b="$base" '{ printf "%-13s %7.2f %7.2f %7d %8.2fx\n", $1, $2, $3, $4, $3 / b }'
    done
done
