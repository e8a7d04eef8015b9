#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/non_targets.h"
#include "engine/simd_path.h"
#include "engine/word_index.h"
#include "host/design_observer.h"
#include "host/messages.h"
#include "model/checked_probe.h"
#include "model/design_parameters.h"
#include "model/gene.h"

namespace kestrel {

struct CheckResult {
    std::vector<CheckedProbe> vChecked;  // one per probe, in their order
    long long nAlignedPairs = 0;         // pairs of probe and non-target that the screen aligned
    long long nAlignedColumns = 0;       // their probe-columns
    long long nWideColumns = 0;          // of those, the columns of probes longer than 64 bases
};

// Checks probes (their vSeq, 1..128 bases each) against the genes of sequences as a design checks
// its windows. The targets of a probe are the genes that hold it on their own strand; its
// non-targets are the screened sequences that are non-targets of every target (the genes of the
// other groups, on both strands when those are screened), all of them for a probe that no gene
// holds. Its closest one, the distance, free energy, deviation and longest shared stretch are the
// ones the design records for a window of the same bases and targets, and the cut-offs scale with
// the probe's length as they do with the probe length of a design. The index must be built over
// sequences. Probes are screened in groups, many per pass over each sequence, spread over
// iThreads workers (see ResolveThreadCount); the observer hears of each group done and may stop
// the check, whose result is then incomplete. The result depends on neither the thread count
// nor the SIMD path.
CheckResult CheckProbes(const NonTargets& sequences, const WordIndex& index, std::span<const GivenProbe> vProbes,
                        const DesignParameters& params, IDesignObserver& observer, IMessageSink& messages,
                        int iThreads = 0, SimdPath path = DefaultSimdPath());

}  // namespace kestrel
