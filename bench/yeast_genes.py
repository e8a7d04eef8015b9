#!/usr/bin/env python3
"""Rebuilds a real gene set for the benchmarks: the protein-coding genes of yeast
(Saccharomyces cerevisiae S288C) chromosomes I and II, cut from the scaffolds and the GFF3
annotation that Debian's gbrowse-data package ships.

Every Verified and Uncharacterized ORF and every transposable-element gene, in annotation
order; the CDS parts of a gene joined, reverse-complemented on the minus strand; upper case,
60 columns. Dubious ORFs, pseudogenes and RNA genes are left out. On the package's 2.56 data
this gives 500 genes of 746,400 bases. Header: name, gene, classification, organism and
chromosome, location (CDS parts in the order of transcription), the annotation's note cut to 90
characters.

Usage: python3 bench/yeast_genes.py OUT.fa [--deb gbrowse-data_*.deb]
Without --deb the package is fetched with `apt-get download` into a temporary folder (the
package is not installed). Standard library only.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile
import urllib.parse

DATA = "var/lib/gbrowse/databases"
CHROMOSOMES = {"chrI": "NC_001133", "chrII": "NC_001134"}
KEPT_CLASSES = ("Verified", "Uncharacterized")
COMPLEMENT = str.maketrans("ACGTN", "TGCAN")


def fetch_deb(folder, package="gbrowse-data"):
    subprocess.run(["apt-get", "download", package], cwd=folder, check=True)
    debs = glob.glob(os.path.join(folder, package + "_*.deb"))
    if not debs:
        sys.exit("apt-get download left no %s package in %s" % (package, folder))
    return debs[0]


def reverse_complement(seq):
    return seq.translate(COMPLEMENT)[::-1]


def write_gene(out, header, seq):
    out.write(">%s\n" % header)
    for i in range(0, len(seq), 60):
        out.write(seq[i : i + 60] + "\n")


def read_fasta(path):
    sequences, name = {}, None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith(">"):
                name = line[1:].split()[0]
                sequences[name] = []
            elif name:
                sequences[name].append(line.upper())
    return {k: "".join(v) for k, v in sequences.items()}


def attributes(column):
    pairs = (item.split("=", 1) for item in column.strip().split(";") if "=" in item)
    return {k: urllib.parse.unquote(v) for k, v in pairs}


def short_note(note):
    return note if len(note) <= 90 else note[:87].rstrip() + "..."


def read_genes(gff_path):
    """Kept genes in file order with their CDS parts: (id, attributes, seqid, strand, parts)."""
    genes, parts = [], {}
    with open(gff_path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) < 9:
                continue
            seqid, kind, start, end, strand, attrs = cols[0], cols[2], int(cols[3]), int(cols[4]), cols[6], attributes(cols[8])
            if seqid not in CHROMOSOMES:
                continue
            kept = (kind == "gene" and attrs.get("orf_classification") in KEPT_CLASSES) or kind == "transposable_element_gene"
            if kept and attrs["ID"] not in parts:
                genes.append((attrs["ID"], attrs, seqid, strand, kind))
                parts[attrs["ID"]] = []
            elif kind == "CDS":
                parts.setdefault(attrs.get("Parent", ""), []).append((start, end))
    return [(gid, attrs, seqid, strand, kind, sorted(set(parts[gid]))) for gid, attrs, seqid, strand, kind in genes]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--deb", help="a gbrowse-data package already downloaded")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        deb = args.deb or fetch_deb(folder)
        subprocess.run(["dpkg-deb", "-x", deb, folder], check=True)
        chromosomes = {}
        for fasta in ("chr1.fa", "chr2.fa"):
            chromosomes.update(read_fasta(os.path.join(folder, DATA, "yeast_scaffolds", fasta)))
        genes = read_genes(os.path.join(folder, DATA, "yeast_chr1+2", "yeast_chr1+2.gff3"))
    count = bases = 0
    with open(args.out, "w") as out:
        for gid, attrs, seqid, strand, kind, cds in genes:
            if not cds:
                continue
            seq = "".join(chromosomes[seqid][start - 1 : end] for start, end in cds)
            if strand == "-":
                seq = reverse_complement(seq)
            kind_text = attrs.get("orf_classification", kind)
            in_order = cds[::-1] if strand == "-" else cds  # the parts in the order of transcription
            location = "%s:%s(%s)" % (CHROMOSOMES[seqid], ",".join("%d..%d" % part for part in in_order), strand)
            fields = [kind_text, "Saccharomyces cerevisiae S288C " + seqid, location, short_note(attrs.get("Note", ""))]
            if "gene" in attrs:
                fields.insert(0, attrs["gene"])
            write_gene(out, "%s %s" % (gid, " | ".join(fields)), seq)
            count += 1
            bases += len(seq)
    print("%d genes, %d bases -> %s" % (count, bases, args.out))


if __name__ == "__main__":
    main()
