#!/usr/bin/env python3
"""Writes made-up measured signals for the probes of a check table, from known cut-offs, for the
worked example of docs/check.md. A probe cross-hybridises, and gives a high signal, unless it
stays at or below every cut-off: similarity 0.77, contiguous match 14 bases, free energy
-20 kcal/mol or weaker. Signals are drawn around 0.15 (no cross-hybridisation) or 0.85, with
noise that keeps the two apart at the threshold 0.5; the seed makes them repeatable.
usage: make_signals.py CHECK_TABLE SIGNALS"""
import csv
import random
import sys

MAX_SIMILARITY, MAX_CONTIG_MATCH, MIN_FREE_ENERGY = 0.77, 14, -20.0

rng = random.Random(20261213)
with open(sys.argv[1], newline="") as table, open(sys.argv[2], "w") as out:
    out.write("probe\tselector\tsignal\n")
    for row in csv.DictReader(table, delimiter="\t"):
        quiet = (float(row["similarity"]) <= MAX_SIMILARITY and int(row["contig_match"]) <= MAX_CONTIG_MATCH
                 and float(row["free_energy"]) >= MIN_FREE_ENERGY)
        signal = (0.15 if quiet else 0.85) + rng.uniform(-0.1, 0.1)
        out.write(f"{row['probe']}\t1\t{signal:.3f}\n")
