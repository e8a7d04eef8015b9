/*
 * Finds, per screening probe, where its alignment to its closest non-target sequence can end,
 * screening all probes that share a closest sequence as one batch; then aligns a probe to a
 * sequence, confined to those ends when asked, and scores the duplex. FindEnds must precede any
 * Evaluate with bNear set, over the same probe numbering.
 */
#include "engine/internal/closest_duplex.h"

#include <algorithm>

namespace kestrel {

void ClosestDuplexes::FindEnds(const NonTargets& sequences, std::span<const ScreeningProbe> probes,
                               std::span<const int> vClosest, SimdPath path) {
    m_vByClosest.clear();
    for (std::size_t k = 0; k < vClosest.size(); ++k)
        if (vClosest[k] >= 0) m_vByClosest.push_back({vClosest[k], static_cast<int>(k)});
    // Sorting the (sequence, probe) pairs makes each sequence's probes adjacent, in probe order,
    // so each sequence is screened once.
    std::sort(m_vByClosest.begin(), m_vByClosest.end());
    m_vEnds.resize(vClosest.size());
    for (std::size_t first = 0, end = 0; first < m_vByClosest.size(); first = end) {
        const int h = m_vByClosest[first].first;
        m_vWhich.clear();
        for (end = first; end < m_vByClosest.size() && m_vByClosest[end].first == h; ++end)
            m_vWhich.push_back(m_vByClosest[end].second);
        m_vGroupEnds.resize(m_vWhich.size());
        const std::vector<std::uint8_t>& vOther = sequences.Sequence(h);
        ScreenEnds(probes, m_vWhich, vOther.data(), static_cast<int>(vOther.size()), m_vGroupEnds.data(), path);
        for (std::size_t i = 0; i < m_vWhich.size(); ++i) m_vEnds[m_vWhich[i]] = m_vGroupEnds[i];
    }
}

AlignmentEnergy ClosestDuplexes::Evaluate(const NonTargets& sequences, const std::uint8_t* pProbe, int m, int j,
                                          std::size_t k, bool bNear, IMessageSink& messages) {
    // No closest sequence, or an empty one, gives zero energy without aligning.
    if (j < 0 || sequences.Sequence(j).empty()) return {0.0, 0.0};
    const std::vector<std::uint8_t>& vOther = sequences.Sequence(j);
    const int n = static_cast<int>(vOther.size());
    if (bNear) {
        const ProbeEnds& ends = m_vEnds[k];
        m_aligner.AlignProbeNear(pProbe, m, vOther.data(), n, ends.iDistance, ends.iFirst, ends.iLast);
    } else {
        m_aligner.AlignProbe(pProbe, m, vOther.data(), n);
    }
    // The evaluator reads the alignment that m_aligner has just made.
    return m_evaluator.Evaluate(pProbe, m, vOther.data(), n, m_aligner, messages);
}

}  // namespace kestrel
