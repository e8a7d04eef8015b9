#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/internal/aligner.h"
#include "engine/internal/free_energy.h"
#include "engine/internal/screening_kernel.h"
#include "engine/non_targets.h"

namespace kestrel {

class IMessageSink;

// The duplex of screened probes with their closest non-target, as a record holds it: the free
// energy and the deviation along the traced alignment. One object per worker; its buffers are
// kept from one use to the next.
class ClosestDuplexes {
public:
    // Finds, for every probe k with vClosest[k] >= 0, its ends in that screened sequence: one
    // batched pass over each closest sequence for all the probes closest to it.
    void FindEnds(const NonTargets& sequences, std::span<const ScreeningProbe> probes, std::span<const int> vClosest,
                  SimdPath path);

    // The duplex of probe k (m bases at pProbe) with screened sequence j, aligned near the ends
    // FindEnds found or, with bNear false, against the whole sequence. Without a sequence (j < 0),
    // or against an empty one, no alignment exists and no duplex forms: (0, 0).
    AlignmentEnergy Evaluate(const NonTargets& sequences, const std::uint8_t* pProbe, int m, int j, std::size_t k,
                             bool bNear, IMessageSink& messages);

private:
    Aligner m_aligner;
    TracingEvaluator m_evaluator;
    std::vector<ProbeEnds> m_vEnds;                 // per probe, against its closest sequence
    std::vector<std::pair<int, int>> m_vByClosest;  // (closest sequence, probe)
    std::vector<int> m_vWhich;
    std::vector<ProbeEnds> m_vGroupEnds;
};

}  // namespace kestrel
