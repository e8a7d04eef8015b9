#!/usr/bin/env python3
"""Writes the made-up transcriptome example isoforms.fa (standard library only, fixed seed).

Usage, from the repository root:  python3 examples/make_isoforms.py > examples/isoforms.fa

Seven genes, twelve transcripts, with headers as an Ensembl cDNA file writes them (the gene id
after "gene:"; the ids are made up). The transcripts of a gene are built from its exons, so
that the isoforms share what real ones share:
  - KESA: two isoforms, the second skips exon 2;
  - KESB: alternative first exons;
  - KESC: alternative last exons;
  - KESD: the second isoform retains the intron between exons 1 and 2;
  - KESE: two isoforms with nothing in common;
  - KESF: a paralog of KESA (about a fifth of its bases changed), one isoform;
  - KESG: one isoform.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import random_genes  # noqa: E402

rng = random.Random(2611)


def exons(*lengths, gc=0.48):
    return [random_genes.random_gene(rng, n, gc) for n in lengths]


def genes():
    """(symbol, [transcript exon lists]) per gene."""
    a = exons(320, 260, 380, 300)
    b_first1, b_first2 = exons(280, 300)
    b = exons(350, 420)
    c = exons(300, 340)
    c_last1, c_last2 = exons(360, 330)
    d = exons(330, 290, 360)
    d_intron = random_genes.random_gene(rng, 240, 0.40)
    e1, e2 = exons(900, 760)
    paralog = random_genes.diverge(rng, "".join(a), 0.22, 6)
    return [
        ("KESA", "putative kinase, exon 2 skipped", [a, [a[0]] + a[2:]]),
        ("KESB", "membrane protein, alternative first exons", [[b_first1] + b, [b_first2] + b]),
        ("KESC", "RNA helicase, alternative last exons", [c + [c_last1], c + [c_last2]]),
        ("KESD", "zinc finger protein, retained intron", [d, [d[0], d_intron] + d[1:]]),
        ("KESE", "two unrelated transcripts under one gene id", [[e1], [e2]]),
        ("KESF", "putative kinase paralog", [[paralog]]),
        ("KESG", "ribosomal protein", [exons(1250, gc=0.46)]),
    ]


def main():
    transcript = 0
    position = 100000
    for number, (symbol, description, transcripts) in enumerate(genes(), start=1):
        gene_id = f"ENSKESG{number:011d}.1"
        for isoform, parts in enumerate(transcripts, start=201):
            transcript += 1
            seq = "".join(parts)
            location = f"chromosome:KES1:1:{position}:{position + len(seq) - 1}:1"
            print(f">ENSKEST{transcript:011d}.1 cdna {location} gene:{gene_id} gene_biotype:protein_coding "
                  f"transcript_biotype:protein_coding gene_symbol:{symbol} description:{description}")
            for at in range(0, len(seq), 60):
                print(seq[at:at + 60])
        position += 20000


if __name__ == "__main__":
    main()
