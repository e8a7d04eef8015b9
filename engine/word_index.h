#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "designer/gene.h"

namespace kestrel {

inline constexpr int kWordLength = 10;
inline constexpr std::int32_t kWordCodeCount = 1 << (2 * kWordLength);  // 4^10

struct WordOccurrence {
    std::int32_t iGene;
    std::int32_t iStart;
};

// Every N-free 10-base word of every gene, bucketed by word code. The buckets lie end to
// end in one array; a bucket lists its occurrences in gene order, then ascending start.
class WordIndex {
public:
    // Rebuilds the index and every gene's vWordCode; returns the summed length of all genes.
    int Build(std::vector<Gene>& vGenes);

    std::span<const WordOccurrence> Bucket(std::int32_t iCode) const {
        return {m_vOccurrences.data() + m_vOffsets[iCode], m_vOccurrences.data() + m_vOffsets[iCode + 1]};
    }

    // Fills vbContigPass of gene g: bit s stays set unless the window of iProbeLength bases at s
    // holds a stretch of iMaxContigMatch (>= 10) bases that also occurs in another gene.
    void BuildContigMask(std::vector<Gene>& vGenes, int g, int iMaxContigMatch, int iProbeLength) const;

    // Longest stretch of the window (g, s, iProbeLength) that also occurs in another gene:
    // 0 when none of 10 bases does, otherwise 10 .. iMaxContigMatch - 1.
    int LongestContigMatch(const std::vector<Gene>& vGenes, int g, int s, int iProbeLength,
                           int iMaxContigMatch) const;

private:
    std::vector<std::uint32_t> m_vOffsets;  // kWordCodeCount + 1 bucket bounds
    std::vector<WordOccurrence> m_vOccurrences;
};

}  // namespace kestrel
