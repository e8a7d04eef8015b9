#!/usr/bin/env python3
"""Writes the made-up example gene file genes.fa (standard library only, fixed seed).

Usage, from the repository root:  python3 examples/make_genes.py > examples/genes.fa

The genes are random, with a GC share between 40 and 58 % each, and related on purpose so
that a design with the default parameters finds probes for most of them but also rejects
candidates because of relatives:
  - famA1, famA2, famA3: a family; famA2 differs from famA1 at about 10 % of its bases,
    famA3 at about 25 % (substitutions and a few short insertions and deletions);
  - dupB1, dupB2: near-identical, three substitutions apart; dupB2 also has a 3' tail of its
    own, so only dupB2 has probes there;
  - the rest are unrelated; one of them carries a short stretch of N.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import random_genes  # noqa: E402
from random_genes import BASES  # noqa: E402

rng = random.Random(1187)


def substitute(seq, count):
    out = list(seq)
    for at in rng.sample(range(len(out)), count):
        out[at] = rng.choice([b for b in BASES if b != out[at]])
    return "".join(out)


def genes():
    fam = random_genes.random_gene(rng, 1500, 0.50)
    dup = random_genes.random_gene(rng, 1100, 0.46)
    with_gap = random_genes.random_gene(rng, 900, 0.44)
    with_gap = with_gap[:400] + "N" * 12 + with_gap[412:]
    return [
        ("famA1", "putative sugar transporter, family A member 1", fam),
        ("famA2", "putative sugar transporter, family A member 2", random_genes.diverge(rng, fam, 0.09, 4)),
        ("famA3", "putative sugar transporter, family A member 3", random_genes.diverge(rng, fam, 0.23, 8)),
        ("dupB1", "ribosomal protein L7 homologue, copy 1", dup),
        ("dupB2", "ribosomal protein L7 homologue, copy 2", substitute(dup, 3) + random_genes.random_gene(rng, 160, 0.46)),
        ("kesC", "cold shock protein", random_genes.random_gene(rng, 620, 0.42)),
        ("kesD", "DNA polymerase III subunit, partial", random_genes.random_gene(rng, 1950, 0.55)),
        ("kesE", "flagellar motor switch protein", random_genes.random_gene(rng, 1230, 0.48)),
        ("kesF", "hypothetical protein", with_gap),
        ("kesG", "ABC transporter ATP-binding protein", random_genes.random_gene(rng, 1710, 0.52)),
        ("kesH", "two-component response regulator", random_genes.random_gene(rng, 780, 0.40)),
        ("kesJ", "glutamine synthetase, partial", random_genes.random_gene(rng, 1380, 0.58)),
    ]


def main():
    for name, description, seq in genes():
        print(f">{name} {description}")
        for at in range(0, len(seq), 60):
            print(seq[at:at + 60])


if __name__ == "__main__":
    main()
