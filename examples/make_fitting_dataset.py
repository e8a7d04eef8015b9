#!/usr/bin/env python3
"""Writes fitting_dataset.tsv: made-up probes whose signal (cross-hybridisation) needs a
high similarity, a long contiguous stretch and a strong duplex with a non-target at once,
plus noise."""
import random
from pathlib import Path

rng = random.Random(20240611)
lines = ["name\tselector\tsignal\tsimilarity\tstretch\tenergy"]
for i in range(400):
    similarity = rng.uniform(0.45, 1.0)
    stretch = rng.randint(8, 42)
    energy = -rng.uniform(2.0, 72.0)
    risk = min((similarity - 0.45) / 0.55, (stretch - 8) / 34, -energy / 72.0)
    signal = max(0.0, risk + rng.gauss(0.0, 0.12))
    selector = 1 + i % 2
    lines.append(f"probe{i + 1:04d}\t{selector}\t{signal:.4f}\t{similarity:.3f}\t{stretch}\t{energy:.1f}")
Path(__file__).with_name("fitting_dataset.tsv").write_text("\n".join(lines) + "\n")
