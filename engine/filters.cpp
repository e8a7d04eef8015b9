#include "engine/internal/filters.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "model/nucleotide.h"

namespace kestrel {

namespace {

// A 32-bit word code holds this many bases; longer words compare only their last ones.
constexpr int kCodeBases = 16;

using Codes = std::vector<std::uint8_t>;
using Verdicts = std::vector<WindowStep>;

// A window keeps the first step that fails it.
void Fail(WindowStep& verdict, WindowStep step) {
    if (verdict == WindowStep::Kept) verdict = step;
}

// Fails ranges of starts whose both ends never decrease, so each start is looked at once.
class RangeClearer {
public:
    RangeClearer(Verdicts& vVerdicts, WindowStep step) : m_vVerdicts(vVerdicts), m_step(step) {}

    void Clear(int iFirst, int iLast) {
        for (int k = std::max({iFirst, m_iNext, 0}); k <= iLast; ++k) Fail(m_vVerdicts[k], m_step);
        m_iNext = std::max(m_iNext, iLast + 1);
    }

private:
    Verdicts& m_vVerdicts;
    const WindowStep m_step;
    int m_iNext = 0;
};

WindowStep BaseCountVerdict(const std::array<int, 5>& count, const FilterLimits& limits) {
    for (int b = kBaseA; b <= kBaseC; ++b)
        if (count[b] >= limits.iMaxSingleBaseCount) return WindowStep::SingleBase;
    const int iGc = count[kBaseG] + count[kBaseC];
    return iGc > limits.iGcMaxCount || iGc < limits.iGcMinCount ? WindowStep::GcContent : WindowStep::Kept;
}

void ClearBaseCounts(const Codes& vSeq, const FilterLimits& limits, Verdicts& vVerdicts) {
    const int n = static_cast<int>(vSeq.size());
    const int L = limits.iProbeLength;
    if (n <= L) return;
    std::array<int, 5> count{};
    for (int i = 0; i < L; ++i) ++count[vSeq[i]];
    for (int k = 0; k < n - L; ++k) {
        Fail(vVerdicts[k], BaseCountVerdict(count, limits));
        --count[vSeq[k]];
        ++count[vSeq[k + L]];
    }
}

// An N at p clears starts p - L - 1 .. p: two starts beyond the windows that hold it.
void ClearNReach(const Codes& vSeq, const FilterLimits& limits, Verdicts& vVerdicts) {
    RangeClearer clearer(vVerdicts, WindowStep::BaseN);
    for (int p = 0; p < static_cast<int>(vSeq.size()); ++p)
        if (vSeq[p] == kBaseN) clearer.Clear(p - limits.iProbeLength - 1, p);
}

// A run word of r N-free bases whose last min(r, 16) bases are equal clears every window that
// holds the whole word. Words ending on the last base of the gene are not looked at.
void ClearRuns(const Codes& vSeq, const FilterLimits& limits, Verdicts& vVerdicts) {
    const int n = static_cast<int>(vSeq.size());
    const int L = limits.iProbeLength;
    const int r = limits.iSelfRunLength;
    const int iCompared = std::min(r, kCodeBases);
    RangeClearer clearer(vVerdicts, WindowStep::BaseRun);
    int iEqual = 0;
    int iNFree = 0;
    for (int j = 0; j < n - 1; ++j) {
        if (vSeq[j] == kBaseN) {
            iEqual = iNFree = 0;
            continue;
        }
        ++iNFree;
        iEqual = (j > 0 && vSeq[j] == vSeq[j - 1]) ? iEqual + 1 : 1;
        if (iNFree >= r && iEqual >= iCompared) clearer.Clear(j + 1 - L, j + 1 - r);
    }
}

// For every start of an N-free word of e bases, the previous start of the same word (-1 if
// none). Words are keyed by the code of their last min(e, 16) bases.
std::vector<int> PreviousOccurrences(const Codes& vSeq, int e) {
    const int n = static_cast<int>(vSeq.size());
    const std::uint32_t mask = e >= kCodeBases ? ~0u : (1u << (2 * e)) - 1;
    std::vector<std::uint64_t> vKeyStart;
    std::uint32_t code = 0;
    int iNFree = 0;
    for (int j = 0; j < n; ++j) {
        if (vSeq[j] == kBaseN) {
            code = 0;
            iNFree = 0;
            continue;
        }
        code = ((code << 2) & mask) + vSeq[j];
        if (++iNFree >= e) vKeyStart.push_back(std::uint64_t{code} << 32 | std::uint32_t(j - e + 1));
    }
    std::sort(vKeyStart.begin(), vKeyStart.end());
    std::vector<int> vPrevious(n, -1);
    for (std::size_t i = 1; i < vKeyStart.size(); ++i)
        if (vKeyStart[i] >> 32 == vKeyStart[i - 1] >> 32)
            vPrevious[std::uint32_t(vKeyStart[i])] = static_cast<int>(std::uint32_t(vKeyStart[i - 1]));
    return vPrevious;
}

// Window k holds the word starts k .. k + L - e; it repeats a word exactly when some start
// q <= k + L - e has its previous occurrence at k or later, so a running maximum decides.
void ClearRepeatedWords(const Codes& vSeq, const FilterLimits& limits, Verdicts& vVerdicts) {
    const int n = static_cast<int>(vSeq.size());
    const int L = limits.iProbeLength;
    const int e = limits.iSelfContigMatch;
    if (n <= L || e > L) return;
    const std::vector<int> vPrevious = PreviousOccurrences(vSeq, e);
    int iLatestPrevious = -1;
    for (int q = 0; q < L - e; ++q) iLatestPrevious = std::max(iLatestPrevious, vPrevious[q]);
    for (int k = 0; k < n - L; ++k) {
        iLatestPrevious = std::max(iLatestPrevious, vPrevious[k + L - e]);
        if (iLatestPrevious >= k) Fail(vVerdicts[k], WindowStep::RepeatedWord);
    }
}

}  // namespace

FilterLimits MakeFilterLimits(const DesignParameters& params, const DerivedValues& derived) {
    return {params.iProbeLength, derived.iMaxSingleBaseCount, derived.iGcMaxCount,
            derived.iGcMinCount, params.iSelfRunLength,       params.iSelfContigMatch};
}

std::vector<WindowStep> FilterVerdicts(const Gene& gene, const FilterLimits& limits) {
    assert(limits.iProbeLength >= 1 && limits.iSelfRunLength >= 1 && limits.iSelfContigMatch >= 1);
    assert(std::all_of(gene.vSeq.begin(), gene.vSeq.end(), [](std::uint8_t by) { return by <= kBaseN; }));
    Verdicts vVerdicts(gene.vSeq.size(), WindowStep::Kept);
    ClearBaseCounts(gene.vSeq, limits, vVerdicts);
    ClearNReach(gene.vSeq, limits, vVerdicts);
    ClearRuns(gene.vSeq, limits, vVerdicts);
    ClearRepeatedWords(gene.vSeq, limits, vVerdicts);
    return vVerdicts;
}

std::vector<bool> BuildFilterMask(const Gene& gene, const FilterLimits& limits) {
    const Verdicts vVerdicts = FilterVerdicts(gene, limits);
    std::vector<bool> vbFilterPass(vVerdicts.size());
    for (std::size_t k = 0; k < vVerdicts.size(); ++k) vbFilterPass[k] = vVerdicts[k] == WindowStep::Kept;
    return vbFilterPass;
}

}  // namespace kestrel
