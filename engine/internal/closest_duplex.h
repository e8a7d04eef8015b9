#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/internal/aligner.h"
#include "engine/internal/free_energy.h"
#include "engine/internal/screening_kernel.h"
#include "model/gene.h"

namespace kestrel {

class IMessageSink;

// The duplex of screened probes with their closest other gene, as a record holds it: the free
// energy and the deviation along the traced alignment. One object per worker; its buffers are
// kept from one use to the next.
class ClosestDuplexes {
public:
    // Finds, for every probe k with vClosest[k] >= 0, its ends in that gene: one batched pass
    // over each closest gene for all the probes closest to it.
    void FindEnds(const std::vector<Gene>& vGenes, std::span<const ScreeningProbe> probes,
                  std::span<const int> vClosest, SimdPath path);

    // The duplex of probe k (m bases at pProbe) with gene h, aligned near the ends FindEnds found
    // or, with bNear false, against the whole gene. Without a gene (h < 0), or against an empty
    // one, no alignment exists and no duplex forms: (0, 0).
    AlignmentEnergy Evaluate(const std::vector<Gene>& vGenes, const std::uint8_t* pProbe, int m, int h, std::size_t k,
                             bool bNear, IMessageSink& messages);

private:
    Aligner m_aligner;
    TracingEvaluator m_evaluator;
    std::vector<ProbeEnds> m_vEnds;                 // per probe, against its closest gene
    std::vector<std::pair<int, int>> m_vByClosest;  // (closest gene, probe)
    std::vector<int> m_vWhich;
    std::vector<ProbeEnds> m_vGroupEnds;
};

}  // namespace kestrel
