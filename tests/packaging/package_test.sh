#!/bin/sh
# The Debian package of this build: CPack makes it, its files are the expected ones, and from
# the extracted tree kestrel-design and fitting run on the examples and the installed workflow
# runs with the extracted kestrel-design on PATH. The versions name the commit, the man pages
# and the bash completion agree with the help texts, desktop-file-validate and appstreamcli
# accept the entry and the metadata, and lintian finds no error.
# usage: tests/packaging/package_test.sh BUILD_DIR VERSION
set -eu
REPO=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
VERSION=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-package.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILED=0
fail() {
    echo "FAIL: $*" >&2
    FAILED=1
}

(cd "$BUILD" && cpack -G DEB -B "$WORK/cpack" --config CPackConfig.cmake) >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; echo "FAIL: cpack made no package" >&2; exit 1; }
DEB=$(echo "$WORK"/cpack/kestrel_"$VERSION"_*.deb)
[ -f "$DEB" ] || { echo "FAIL: no kestrel_${VERSION}_*.deb in $WORK/cpack" >&2; exit 1; }

dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort >"$WORK/files"
diff -u "$REPO/tests/packaging/package_files.txt" "$WORK/files" >&2 ||
    fail "the package's files (+) differ from tests/packaging/package_files.txt (-)"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
DOC="$ROOT/usr/share/doc/kestrel"
export PATH="$ROOT/usr/bin:$PATH"
export QT_QPA_PLATFORM=offscreen

# --version: the package version and, in a git checkout, the commit the programs were built from.
COMMIT=$(git -C "$REPO" rev-parse --short=12 HEAD 2>/dev/null || true)
for program in kestrel-design kestrel; do
    version=$("$program" --version 2>/dev/null | head -n 1)
    case "$version" in
        [Kk]estrel*" $VERSION"*"$COMMIT"*) ;;
        *) fail "$program --version printed \"$version\", not version $VERSION${COMMIT:+ and commit $COMMIT}" ;;
    esac
done

# The examples, designed and fitted by the extracted programs as by the built ones.
without_clock() { sed -E 's/^(Creation Time|Time Started|Time Finished)\t.*$/\1\tTIME/' "$1"; }
kestrel-design --quiet "$DOC/examples/genes.fa" --output "$WORK/genes.out" || fail "kestrel-design on the example genes"
"$BUILD/kestrel-design" --quiet "$DOC/examples/genes.fa" --output "$WORK/genes.build.out"
[ "$(without_clock "$WORK/genes.out")" = "$(without_clock "$WORK/genes.build.out")" ] ||
    fail "the extracted kestrel-design's report differs from the built one's"
fitting_example() { "$1" -f "$DOC/examples/fitting_dataset.tsv" -t 0.2 -n 0.9 -o a -d c -r 1; }
fitting_example fitting >"$WORK/fitting.txt" || fail "fitting on the example dataset"
grep -q '^Mean Values:' "$WORK/fitting.txt" || fail "fitting printed no means"
fitting_example "$BUILD/fitting" | cmp -s - "$WORK/fitting.txt" || fail "the extracted fitting's results differ"

# The installed workflow, which finds the extracted kestrel-design on PATH.
mkdir "$WORK/workflow"
(
    KESTREL="$ROOT/usr/bin/kestrel-design" KESTREL_ON_PATH=1 WORK="$WORK/workflow" GENES="$DOC/examples/genes.fa"
    SNAKEFILE="$ROOT/usr/share/kestrel/workflow/Snakefile"
    . "$REPO/workflow/test/compare.sh"
    run_workflow --cores 2 --quiet
) || fail "the installed workflow"

# The man pages render without warnings and show every option of the help texts.
roff() { zcat "$ROOT/usr/share/man/man1/$1.1.gz" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g'; }
help_options() { "$@" 2>/dev/null | grep -oE '^ +(-[a-z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+' | sort -u; }
for program in kestrel-design kestrel fitting; do
    warnings=$(man --warnings -l "$ROOT/usr/share/man/man1/$program.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $program: $warnings"
done
for program in kestrel-design kestrel; do
    help_option=--help
    [ "$program" = kestrel ] && help_option=--help-all
    roff "$program" >"$WORK/$program.roff"
    for option in $(help_options "$program" "$help_option"); do
        grep -q -e "$option" "$WORK/$program.roff" || fail "man $program lacks $option"
    done
done
# fitting's page is written by hand: the options of its usage text (the fitting tests compare
# the values of -o too).
page_letters=$(roff fitting | sed -n '/^\.SH OPTIONS/,/^\.SH EXIT/p' | sed -nE 's/^\.B[IR]? "?-([a-z?]).*/\1/p' | sort -u)
usage_letters=$(fitting -h | sed -nE 's/^ *-([a-z]) .*/\1/p' | sort -u)
[ "$page_letters" = "$usage_letters" ] ||
    fail "man fitting documents options $(echo $page_letters), fitting -h: $(echo $usage_letters)"

# The bash completion offers the options of --help, and values by their kind.
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kestrel_design 2>/dev/null; [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$ROOT/usr/share/bash-completion/completions/kestrel-design" kestrel-design "$@" | sort
}
[ "$(complete_words --)" = "$(help_options kestrel-design --help)" ] ||
    fail "the completion's options differ from --help's: $(complete_words -- | tr '\n' ' ')"
while IFS='|' read -r words expected; do
    got=$(complete_words $words | tr '\n' ' ')
    [ "$got" = "${expected:+$expected }" ] || fail "completing '$words' gave '$got', not '$expected'"
done <<CASES
--fasta $WORK/roo|$WORK/root
--rank s|sort
--sort-order sim|similarity,contig-match,free-energy similarity,free-energy,contig-match
--probe-length $WORK/roo|
$WORK/roo|$WORK/root
CASES

desktop-file-validate "$ROOT"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
lintian --fail-on error "$DEB" >"$WORK/lintian.txt" 2>&1 || fail "lintian found errors"
grep -v '^running with root privileges' "$WORK/lintian.txt" || true

[ "$FAILED" = 0 ] && echo "The package $(basename "$DEB") holds what it should and its programs run."
exit "$FAILED"
