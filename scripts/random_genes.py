"""Seeded random sequences for the made-up example and benchmark gene files."""

BASES = "ACGT"


def random_gene(rng, length, gc):
    """Random bases with a G+C share of about gc."""
    weights = [(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2]
    return "".join(rng.choices(BASES, weights, k=length))


def diverge(rng, seq, share, indels):
    """Substitutes about share of the bases, then adds indels short insertions and deletions."""
    out = [rng.choice([b for b in BASES if b != c]) if rng.random() < share else c for c in seq]
    for _ in range(indels):
        at = rng.randrange(20, len(out) - 20)
        size = rng.randint(1, 3)
        if rng.random() < 0.5:
            del out[at:at + size]
        else:
            out[at:at] = rng.choices(BASES, k=size)
    return "".join(out)
