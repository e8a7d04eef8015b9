#pragma once
// The search's candidate windows, for the benchmarks that replay its screen.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/internal/filters.h"
#include "engine/internal/screening_candidates.h"
#include "engine/probe_search.h"
#include "engine/word_index.h"

namespace kestrel::bench {

// The search's unit of work: a gene's windows in blocks of this many.
constexpr int kBlockWindows = 512;

// A block of nWindows windows of gene g and its candidates' starts.
struct CandidateBlock {
    int g;
    int nWindows;
    std::vector<int> vStarts;
};

// The blocks of gene g, each with the windows that the search screens: those that pass the
// filters, the 3' limit and the contiguous-match mask. None when the gene is shorter than a probe.
inline std::vector<CandidateBlock> CandidateBlocks(const std::vector<Gene>& vGenes, int g, const WordIndex& index,
                                                   const DesignParameters& params, const FilterLimits& limits) {
    const int L = params.iProbeLength;
    const Gene& gene = vGenes[g];
    const int t = static_cast<int>(gene.vSeq.size());
    const int nWindows = WindowCount(t, L);
    if (nWindows <= 0) return {};
    const std::vector<WindowStep> vVerdicts = FilterVerdicts(gene, limits);
    const std::vector<bool> vbContig =
        ContigMask(index.SharedRuns(vGenes, g, params.iMaxContigMatch), params.iMaxContigMatch, L);
    const int s0 = FirstCandidateStart(t, params);
    std::vector<CandidateBlock> vBlocks;
    for (int b = 0; b < nWindows; b += kBlockWindows) {
        CandidateBlock& block = vBlocks.emplace_back(CandidateBlock{g, std::min(nWindows, b + kBlockWindows) - b, {}});
        for (int s = b; s < b + block.nWindows; ++s)
            if (vVerdicts[s] == WindowStep::Kept && s >= s0 && s != t - L && vbContig[s]) block.vStarts.push_back(s);
    }
    return vBlocks;
}

// Whether two screens gave every candidate the same verdict.
inline bool SameVerdicts(std::span<const CandidateVerdict> a, std::span<const CandidateVerdict> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CandidateVerdict& x, const CandidateVerdict& y) {
        return x.iDistance == y.iDistance && x.iHitSequence == y.iHitSequence && x.bRejected == y.bRejected;
    });
}

}  // namespace kestrel::bench
