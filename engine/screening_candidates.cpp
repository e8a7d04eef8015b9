#include "engine/internal/screening_candidates.h"

#include <algorithm>

namespace kestrel {

namespace {

// Rounds of the bounded screen against one other gene, coarsest first; measured on real genes,
// finer schedules align hardly fewer pairs but fill fewer vector lanes per round.
constexpr int kBoundedStrides[] = {8, 2, 1};
constexpr int kPlainStrides[] = {1};

// A bound that bounds nothing; subtracting a window distance from it cannot overflow.
constexpr int kNoBound = INT_MIN / 2;

}  // namespace

void CandidateScreen::Run(const std::vector<Gene>& vGenes, int g, std::span<const int> vStarts,
                          const ScreenSettings& settings, const std::function<bool()>& stopRequested) {
    const std::uint8_t* pTarget = vGenes[g].vSeq.data();
    m_vProbes.clear();
    for (int s : vStarts) m_vProbes.emplace_back(pTarget + s, settings.iProbeLength);
    m_vVerdicts.assign(vStarts.size(), {});
    m_vBound.resize(vStarts.size());
    m_vDistance.resize(vStarts.size());
    m_nAligned = 0;
    m_nAlive = vStarts.size();
    const int n = static_cast<int>(vGenes.size());
    for (int h = 0; h < n && m_nAlive > 0 && !stopRequested(); ++h)
        if (h != g) ScreenAgainst(vGenes[h], h, vStarts, settings);
}

void CandidateScreen::ScreenAgainst(const Gene& other, int h, std::span<const int> vStarts,
                                    const ScreenSettings& settings) {
    const int K = static_cast<int>(vStarts.size());
    std::fill(m_vBound.begin(), m_vBound.end(), kNoBound);
    const std::span<const int> strides =
        settings.bSkipBounded ? std::span<const int>(kBoundedStrides) : std::span<const int>(kPlainStrides);
    int iCoarser = 0;  // the stride of the round before; 0 in the first round
    for (const int iStride : strides) {
        m_vTodo.clear();
        for (int k = 0; k < K; k += iStride) {
            // The last candidate joins the first round, so that every later one lies between two
            // candidates of the rounds before.
            const bool bEarlier = iCoarser > 0 && (k % iCoarser == 0 || k == K - 1);
            if (bEarlier || m_vVerdicts[k].bRejected) continue;
            if (iCoarser > 0) {
                const int iLeft = k - k % iCoarser;
                const int iRight = std::min(iLeft + iCoarser, K - 1);
                const int iBound = std::max(m_vBound[iLeft] - (vStarts[k] - vStarts[iLeft]),
                                            m_vBound[iRight] - (vStarts[iRight] - vStarts[k]));
                if (Settled(k, iBound, settings.dMinMismatches)) {
                    m_vBound[k] = iBound;
                    continue;
                }
            }
            m_vTodo.push_back(k);
        }
        if (iCoarser == 0 && K - 1 > 0 && (K - 1) % iStride != 0 && !m_vVerdicts[K - 1].bRejected)
            m_vTodo.push_back(K - 1);
        iCoarser = iStride;
        if (m_vTodo.empty()) continue;
        ScreenDistances(m_vProbes, m_vTodo, other.vSeq.data(), static_cast<int>(other.vSeq.size()), m_vDistance.data(),
                        settings.path);
        m_nAligned += static_cast<long long>(m_vTodo.size());
        for (std::size_t i = 0; i < m_vTodo.size(); ++i) {
            const int k = m_vTodo[i];
            const int d = m_vDistance[i];
            CandidateVerdict& verdict = m_vVerdicts[k];
            m_vBound[k] = d;
            if (d < verdict.iDistance) {
                verdict.iDistance = d;
                verdict.iHitGene = h;
            }
            if (d < settings.dMinMismatches) {
                verdict.bRejected = true;
                --m_nAlive;
            }
        }
    }
}

// The pair cannot reject the candidate, nor come closer than its closest gene so far; that gene
// has a lower index, so an equal distance does not replace it either.
bool CandidateScreen::Settled(std::size_t k, int iBound, double dMinMismatches) const {
    return iBound >= dMinMismatches && iBound >= m_vVerdicts[k].iDistance;
}

}  // namespace kestrel
