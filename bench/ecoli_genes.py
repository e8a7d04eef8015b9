#!/usr/bin/env python3
"""Rebuilds a real bacterial gene set for the benchmarks: the protein-coding genes of
Escherichia coli K-12 MG1655, cut from the GenBank record NC_000913.2 (genome and annotation in
one file) that Debian's cct-examples package ships among its sample projects.

Every CDS feature that is not marked /pseudo, in annotation order; the parts of a joined CDS
joined, reverse-complemented on the minus strand; upper case, 60 columns. On the package's
1.0.3 data this gives 4,242 genes of 4,066,692 bases (12 CDS are pseudo). Header: locus tag, gene, "CDS", organism,
location (parts in the order of transcription), the product cut to 90 characters.

Usage: python3 bench/ecoli_genes.py OUT.fa [--deb cct-examples_*.deb]
Without --deb the package is fetched with `apt-get download` into a temporary folder (the
package is not installed). Standard library only.
"""
import argparse
import gzip
import os
import re
import subprocess
import tempfile

from yeast_genes import fetch_deb, reverse_complement, short_note, write_gene

PACKAGE = "cct-examples"
RECORD = "usr/share/doc/cct/examples/sample_projects/sample_project_3/comparison_genomes/NC_000913.gbk.gz"
ACCESSION = "NC_000913"
ORGANISM = "Escherichia coli K-12 MG1655"
FEATURE = re.compile(r"^ {5}(\S+) +(\S.*)$")
QUALIFIER = re.compile(r'^ {21}/(\w+)(?:="?(.*?)"?)?$')


def read_features(lines):
    """The feature table as (kind, location, qualifiers), continuation lines joined."""
    features = []
    for line in lines:
        feature = FEATURE.match(line)
        qualifier = QUALIFIER.match(line)
        if feature:
            features.append((feature.group(1), [feature.group(2)], {}))
        elif not features:
            continue
        elif qualifier:
            key, value = qualifier.group(1), qualifier.group(2) or ""
            features[-1][2][key] = value
            last_key = key
        elif features[-1][2]:
            features[-1][2][last_key] += " " + line.strip().rstrip('"')
        else:
            features[-1][1].append(line.strip())
    return [(kind, "".join(location), qualifiers) for kind, location, qualifiers in features]


def read_origin(lines):
    return "".join("".join(line.split()[1:]) for line in lines).upper()


def read_record(path):
    with gzip.open(path, "rt") as f:
        lines = f.read().splitlines()
    origin = next(i for i, line in enumerate(lines) if line.startswith("ORIGIN"))
    return read_features(lines[:origin]), read_origin(lines[origin + 1 :])


def parts_of(location):
    """The 1-based (start, end) parts in genome order and the strand of a location."""
    parts = [(int(a), int(b)) for a, b in re.findall(r"<?(\d+)\.\.>?(\d+)", location)]
    return parts, "-" if location.startswith("complement") else "+"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--deb", help="a %s package already downloaded" % PACKAGE)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        deb = args.deb or fetch_deb(folder, PACKAGE)
        subprocess.run(["dpkg-deb", "-x", deb, folder], check=True)
        features, genome = read_record(os.path.join(folder, RECORD))
    count = bases = 0
    with open(args.out, "w") as out:
        for kind, location, qualifiers in features:
            if kind != "CDS" or "pseudo" in qualifiers:
                continue
            parts, strand = parts_of(location)
            seq = "".join(genome[start - 1 : end] for start, end in parts)
            if strand == "-":
                seq = reverse_complement(seq)
                parts = parts[::-1]
            place = "%s:%s(%s)" % (ACCESSION, ",".join("%d..%d" % part for part in parts), strand)
            fields = ["CDS", ORGANISM, place, short_note(qualifiers.get("product", ""))]
            if "gene" in qualifiers:
                fields.insert(0, qualifiers["gene"])
            write_gene(out, "%s %s" % (qualifiers.get("locus_tag", "cds%d" % (count + 1)), " | ".join(fields)), seq)
            count += 1
            bases += len(seq)
    print("%d genes, %d bases -> %s" % (count, bases, args.out))


if __name__ == "__main__":
    main()
