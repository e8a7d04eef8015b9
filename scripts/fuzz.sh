#!/bin/sh
# Runs every fuzz harness of a KESTREL_FUZZ build folder for the given seconds each (default 60),
# starting from the committed seeds. Each harness keeps its growing corpus in the build folder;
# an input that crashes a harness lands in tests/fuzz/crashes/<harness>/, where `make test`
# replays it from then on. Usage: fuzz.sh BUILD_DIR [SECONDS] [HARNESS...]
set -eu
cd "$(dirname "$0")/.."
build="$1"
seconds="${2:-60}"
shift $(( $# < 2 ? $# : 2 ))
harnesses="${*:-$(cd tests/fuzz/corpus && ls)}"
status=0
for h in $harnesses; do
    mkdir -p "$build/corpus/$h" "tests/fuzz/crashes/$h"
    echo "== $h: $seconds s"
    if ! "$build/tests/fuzz/$h" -max_total_time="$seconds" -timeout=60 -report_slow_units=60 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="tests/fuzz/crashes/$h/" "$build/corpus/$h" "tests/fuzz/corpus/$h" \
        >"$build/$h.log" 2>&1; then
        status=1
        echo "$h: FOUND A CRASH, see $build/$h.log and tests/fuzz/crashes/$h/"
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$h.log" | sed "s/^/$h /" || true
done
exit $status
