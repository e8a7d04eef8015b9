#!/usr/bin/env python3
"""Writes seeded benchmark gene sets for kestrel-design (standard library only).

Usage:  python3 bench/make_gene_sets.py OUTDIR [SIZE ...]

SIZE is small (50 genes), medium (500), large (3000) or a gene count; the default is all
three. Each set goes to OUTDIR/genes-<count>.fa. Genes are 500 to 3,000 bases long. About
half of them come in families whose members differ from the family's first gene by 1, 5,
10, 15, 20 or 30 % (substitutions and short insertions and deletions), so that every
screen has something to reject: near-identical copies share long exact stretches, close
relatives fall within the alignment distance, looser ones form stable duplexes. Some genes
carry low-complexity stretches (single-base runs, repeated words, GC-rich or AT-rich
blocks) and runs of N for the composition filters. The same seed gives the same files.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from random_genes import BASES, random_gene  # noqa: E402
import random_genes  # noqa: E402

SIZES = {"small": 50, "medium": 500, "large": 3000}
DIVERGENCES = [0.01, 0.05, 0.10, 0.15, 0.20, 0.30]


def diverge(rng, seq, share):
    """Substitutes about share of the bases and adds one short indel per 100 bases changed."""
    return random_genes.diverge(rng, seq, share, int(len(seq) * share / 100) + 1)


def low_complexity(rng, seq):
    """Puts one block that the composition filters reject somewhere in the gene."""
    kind = rng.randrange(5)
    size = rng.randint(40, 120)
    if kind == 0:
        block = rng.choice(BASES) * size
    elif kind == 1:
        block = (random_gene(rng, rng.randint(2, 6), 0.5) * size)[:size]
    elif kind == 2:
        block = random_gene(rng, size, 0.95)
    elif kind == 3:
        block = random_gene(rng, size, 0.05)
    else:
        block = "N" * rng.randint(5, 30)
    at = rng.randrange(0, len(seq) - len(block))
    return seq[:at] + block + seq[at + len(block):]


def gene_set(count, seed):
    rng = random.Random(seed)
    genes = []
    while len(genes) < count:
        length = rng.randint(500, 3000)
        seq = random_gene(rng, length, rng.uniform(0.35, 0.62))
        if rng.random() < 0.3:
            seq = low_complexity(rng, seq)
        family = [seq]
        if rng.random() < 0.5:
            for share in rng.sample(DIVERGENCES, rng.randint(1, 3)):
                family.append(diverge(rng, seq, share))
        for member, member_seq in enumerate(family):
            genes.append((f"g{len(genes) + 1:05d}" + (f"_fam{member}" if len(family) > 1 else ""), member_seq))
    return genes[:count]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for size in sys.argv[2:] or list(SIZES):
        count = SIZES[size] if size in SIZES else int(size)
        path = os.path.join(outdir, f"genes-{count}.fa")
        with open(path, "w") as out:
            for name, seq in gene_set(count, seed=7000 + count):
                out.write(f">{name}\n")
                for at in range(0, len(seq), 70):
                    out.write(seq[at:at + 70] + "\n")
        print(path)


if __name__ == "__main__":
    main()
