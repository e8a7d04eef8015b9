#!/usr/bin/env python3
"""Rebuilds the genome-and-annotation test data in tests/data/annotation from Debian packages,
fetched with `apt-get download` into a temporary folder (nothing is installed):

- yeast.fa.gz, yeast.gff3.gz: Saccharomyces cerevisiae chromosomes I and II and SGD's GFF3 of
  them, as gbrowse-data ships them (a real annotation, untidy as real ones are: genes with
  introns, CDS parented by genes, features that gffread warns about);
- mouse.gtf, mouse.fa: the mouse gene structures of drop-seq-testdata's reduced mm10 annotation
  for chromosome 19 from 3,255,001 to 3,420,000 (genes with up to six isoforms on both strands),
  written as GTF on a made-up sequence "chr19_part" of that region, position 1 being 3,255,001,
  whose bases are drawn from a seeded generator.

Usage: python3 scripts/annotation_data.py [OUT_FOLDER] (default tests/data/annotation).
Standard library only; it reuses the package fetch and the FASTA writer of bench/yeast_genes.py.
"""
import gzip
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from yeast_genes import DATA, fetch_deb, write_gene  # noqa: E402

REDUCED = "usr/share/doc/drop-seq/examples/org/broadinstitute/transcriptome/annotation/mm10.reduced.gtf.gz"
REGION = ("19", 3255001, 3420000)
REGION_NAME = "chr19_part"
SEED = 27


def unpack(deb, folder, *members):
    """The members of a package (all when none are named), unpacked into folder."""
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", folder] + ["./" + m for m in members], input=tar, check=True)


def write_yeast(work, out):
    unpack(fetch_deb(work), work)
    data = os.path.join(work, DATA)
    with gzip.GzipFile(os.path.join(out, "yeast.fa.gz"), "wb", mtime=0) as f:
        for part in ("chr1.fa", "chr2.fa"):
            with open(os.path.join(data, "yeast_scaffolds", part), "rb") as chromosome:
                f.write(chromosome.read())
    with gzip.GzipFile(os.path.join(out, "yeast.gff3.gz"), "wb", mtime=0) as f:
        with open(os.path.join(data, "yeast_chr1+2", "yeast_chr1+2.gff3"), "rb") as gff:
            f.write(gff.read())


def gtf_line(kind, start, end, strand, fields):
    chrom, first, _ = REGION
    attributes = 'gene_id "%s"; transcript_id "%s"; gene_name "%s";' % fields
    return "\t".join([REGION_NAME, "mm10.reduced", kind, str(start - first + 1), str(end - first + 1),
                      ".", strand, ".", attributes]) + "\n"


def write_mouse(work, out):
    unpack(fetch_deb(work, "drop-seq-testdata"), work, REDUCED)
    chrom, first, last = REGION
    inside = set()
    lines = []
    with gzip.open(os.path.join(work, REDUCED), "rt") as f:
        next(f)  # the column names
        for row in f:
            c = row.rstrip("\n").split("\t")
            seq, start, end, strand, gene_name, gene_id, _, transcript_id, _, kind = c[:10]
            start, end = int(start), int(end)
            if seq != chrom or kind not in ("transcript", "exon"):
                continue
            if kind == "transcript" and first <= start and end <= last:
                inside.add(transcript_id)
            if transcript_id in inside:
                lines.append(gtf_line(kind, start, end, strand, (gene_id, transcript_id, gene_name)))
    with open(os.path.join(out, "mouse.gtf"), "w") as f:
        f.writelines(lines)
    rng = random.Random(SEED)
    with open(os.path.join(out, "mouse.fa"), "w") as f:
        write_gene(f, REGION_NAME + " made-up bases, seed %d" % SEED,
                   "".join(rng.choice("ACGT") for _ in range(last - first + 1)))


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "data", "annotation"))
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        write_yeast(work, out)
        write_mouse(work, out)


if __name__ == "__main__":
    main()
