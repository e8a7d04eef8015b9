#include "engine/internal/screening_candidates.h"

#include <algorithm>

namespace kestrel {

namespace {

// Rounds of the bounded screen against one non-target, coarsest first; measured on real genes,
// finer schedules align hardly fewer pairs but fill fewer vector lanes per round.
constexpr int kBoundedStrides[] = {8, 2, 1};
constexpr int kPlainStrides[] = {1};

// A bound that bounds nothing; subtracting a window distance from it cannot overflow.
constexpr int kNoBound = INT_MIN / 2;

}  // namespace

void CandidateScreen::Run(const NonTargets& sequences, std::span<const CandidateSegment> vSegments,
                          std::span<const int> vStarts, const ScreenSettings& settings,
                          const std::function<bool()>& stopRequested) {
    m_vProbes.clear();
    m_vSegmentOf.resize(vStarts.size());
    m_vSegmentAlive.clear();
    for (std::size_t i = 0; i < vSegments.size(); ++i) {
        const CandidateSegment& segment = vSegments[i];
        for (int k = segment.iBegin; k < segment.iEnd; ++k) {
            m_vProbes.emplace_back(sequences.Genes()[segment.g].vSeq.data() + vStarts[k], settings.iProbeLength);
            m_vSegmentOf[k] = static_cast<int>(i);
        }
        m_vSegmentAlive.push_back(segment.iEnd - segment.iBegin);
    }
    m_vVerdicts.assign(vStarts.size(), {});
    m_vBound.resize(vStarts.size());
    m_vDistance.resize(vStarts.size());
    m_nAligned = 0;
    m_nAlignedColumns = 0;
    m_nAlive = vStarts.size();
    for (int j = 0; j < sequences.Count() && m_nAlive > 0 && !stopRequested(); ++j)
        ScreenAgainst(sequences, j, vSegments, vStarts, settings);
}

void CandidateScreen::ScreenAgainst(const NonTargets& sequences, int j, std::span<const CandidateSegment> vSegments,
                                    std::span<const int> vStarts, const ScreenSettings& settings) {
    const std::vector<std::uint8_t>& vOther = sequences.Sequence(j);
    std::fill(m_vBound.begin(), m_vBound.end(), kNoBound);
    const std::span<const int> strides =
        settings.bSkipBounded ? std::span<const int>(kBoundedStrides) : std::span<const int>(kPlainStrides);
    int iCoarser = 0;  // the stride of the round before; 0 in the first round
    for (const int iStride : strides) {
        m_vTodo.clear();
        for (std::size_t i = 0; i < vSegments.size(); ++i)
            if (m_vSegmentAlive[i] > 0 && sequences.IsNonTargetOf(vSegments[i].g, j))
                ListRound(vSegments[i], vStarts, iStride, iCoarser, settings.dMinMismatches);
        iCoarser = iStride;
        if (m_vTodo.empty()) continue;
        ScreenDistances(m_vProbes, m_vTodo, vOther.data(), static_cast<int>(vOther.size()), m_vDistance.data(),
                        settings.path);
        m_nAligned += static_cast<long long>(m_vTodo.size());
        m_nAlignedColumns += static_cast<long long>(m_vTodo.size()) * static_cast<long long>(vOther.size());
        for (std::size_t i = 0; i < m_vTodo.size(); ++i) {
            const int k = m_vTodo[i];
            const int d = m_vDistance[i];
            CandidateVerdict& verdict = m_vVerdicts[k];
            m_vBound[k] = d;
            if (d < verdict.iDistance) {
                verdict.iDistance = d;
                verdict.iHitSequence = j;
            }
            if (d < settings.dMinMismatches) {
                verdict.bRejected = true;
                --m_vSegmentAlive[m_vSegmentOf[k]];
                --m_nAlive;
            }
        }
    }
}

// Adds to m_vTodo the candidates of the segment that the round of iStride must align: those its
// neighbours of the round of iCoarser before (none in the first round) do not settle. The last
// candidate joins the first round, so that every later one lies between two candidates of the
// rounds before; iStride divides iCoarser.
void CandidateScreen::ListRound(const CandidateSegment& segment, std::span<const int> vStarts, int iStride,
                                int iCoarser, double dMinMismatches) {
    const int iFirst = segment.iBegin;
    const int iLast = segment.iEnd - 1;
    if (iCoarser == 0) {
        for (int k = iFirst; k <= iLast; k += iStride)
            if (!m_vVerdicts[k].bRejected) m_vTodo.push_back(k);
        if (iLast > iFirst && (iLast - iFirst) % iStride != 0 && !m_vVerdicts[iLast].bRejected)
            m_vTodo.push_back(iLast);
        return;
    }
    for (int iLeft = iFirst; iLeft < iLast; iLeft += iCoarser) {
        const int iRight = std::min(iLeft + iCoarser, iLast);
        const int iLeftBound = m_vBound[iLeft] + vStarts[iLeft];     // minus the start of a candidate
        const int iRightBound = m_vBound[iRight] - vStarts[iRight];  // plus the start of a candidate
        for (int k = iLeft + iStride; k < iRight; k += iStride) {
            if (m_vVerdicts[k].bRejected) continue;
            const int iBound = std::max(iLeftBound - vStarts[k], iRightBound + vStarts[k]);
            if (Settled(k, iBound, dMinMismatches))
                m_vBound[k] = iBound;
            else
                m_vTodo.push_back(k);
        }
    }
}

// The pair cannot reject the candidate, nor come closer than its closest non-target so far; that
// one has a lower index, so an equal distance does not replace it either.
bool CandidateScreen::Settled(std::size_t k, int iBound, double dMinMismatches) const {
    return iBound >= dMinMismatches && iBound >= m_vVerdicts[k].iDistance;
}

}  // namespace kestrel
