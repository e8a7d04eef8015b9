#!/usr/bin/env python3
"""The distances of `kestrel-design --check` against edlib's infix edit distance (Debian's
python3-edlib): seeded random genes, probes of 8 to 128 bases drawn as windows, copies with
edits, and random ones. For every probe the targets are the genes that hold it, the closest
non-target is the first of the other genes at the smallest infix distance.
usage: check_distances_test.py KESTREL_DESIGN"""
import csv
import io
import random
import subprocess
import sys
import tempfile
from pathlib import Path

import edlib

rng = random.Random(20261213)


def bases(n):
    return "".join(rng.choice("ACGT") for _ in range(n))


def edited(seq, edits):
    s = list(seq)
    for _ in range(edits):
        i = rng.randrange(len(s))
        kind = rng.randrange(3)
        if kind == 0:
            s[i] = rng.choice("ACGT")
        elif kind == 1 and len(s) > 8:
            del s[i]
        else:
            s.insert(i, rng.choice("ACGT"))
    return "".join(s)[:128]


genes = [bases(rng.randint(60, 700)) for _ in range(24)]
genes.append(genes[3][100:400])  # a gene inside another: probes with two targets
probes = []
for k in range(400):
    m = rng.randint(8, 128)
    kind = k % 4
    if kind == 3:
        probe = bases(m)
    else:
        g = rng.choice([g for g in genes if len(g) >= m])
        s = rng.randint(0, len(g) - m)
        probe = g[s:s + m] if kind == 0 else edited(g[s:s + m], rng.randint(1, 1 + m // 8))
    probes.append(probe if len(probe) >= 8 else probe + bases(8 - len(probe)))

with tempfile.TemporaryDirectory() as tmp:
    gene_path, probe_path = Path(tmp) / "genes.fa", Path(tmp) / "probes.fa"
    gene_path.write_text("".join(f">g{i}\n{g}\n" for i, g in enumerate(genes)))
    probe_path.write_text("".join(f">p{k}\n{p}\n" for k, p in enumerate(probes)))
    run = subprocess.run([sys.argv[1], "--quiet", "--check", str(probe_path), str(gene_path), "--check-output", "-"],
                         capture_output=True, text=True, check=True)
rows = {row["probe"]: row for row in csv.DictReader(io.StringIO(run.stdout), delimiter="\t")}

faults = []
for k, probe in enumerate(probes):
    row = rows[f"p{k}"]
    targets = [i for i, g in enumerate(genes) if probe in g]
    others = [(edlib.align(probe, g, mode="HW")["editDistance"], i) for i, g in enumerate(genes) if i not in targets]
    distance, closest = min(others)
    expected = (",".join(f"g{i}" for i in targets), str(distance), f"g{closest}")
    found = (row["target_names"], row["distance"], row["closest_non_target"])
    if found != expected:
        faults.append(f"p{k} {probe}: expected {expected}, found {found}")
print(f"{len(probes)} probes, {sum(1 for p in probes if any(p in g for g in genes))} with targets, "
      f"{len(faults)} differ")
for fault in faults[:20]:
    print(fault)
sys.exit(1 if faults else 0)
