#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/non_targets.h"
#include "model/gene.h"

namespace kestrel {

inline constexpr int kWordLength = 10;
inline constexpr std::int32_t kWordCodeCount = 1 << (2 * kWordLength);  // 4^10

struct WordOccurrence {
    std::int32_t iGene;
    std::int32_t iStart;
};

// The code of the N-free 10-base word starting at each position of the sequence, or -1.
std::vector<std::int32_t> WordCodes(std::span<const std::uint8_t> vSeq);

// Every N-free 10-base word of every screened sequence, bucketed by word code. The buckets lie
// end to end in one array; a bucket lists its occurrences in sequence order, then ascending start.
// iGene names the screened sequence (see NonTargets).
class WordIndex {
public:
    // Rebuilds the index and the word codes of every screened sequence; returns the summed length
    // of all genes.
    int Build(const NonTargets& sequences);

    std::span<const WordOccurrence> Bucket(std::int32_t iCode) const {
        return {m_vOccurrences.data() + m_vOffsets[iCode], m_vOccurrences.data() + m_vOffsets[iCode + 1]};
    }

    // The longest stretch starting at each position of gene g, up to iCap (<= 255) bases, that
    // also occurs in a non-target of it: 0 where not even its 10-base word does, else 10 .. iCap.
    // The sequences are those the index was built over.
    std::vector<std::uint8_t> SharedRuns(const NonTargets& sequences, int g, int iCap) const;
    // The same for a sequence from outside, its stretches counted where they occur in a screened
    // sequence that isOther accepts.
    std::vector<std::uint8_t> SharedRuns(std::span<const std::uint8_t> vSeq, int iCap,
                                         const std::function<bool(int)>& isOther) const;

    // The genes that hold the whole sequence exactly on their own strand (N matching N only),
    // ascending; the sequences are those the index was built over.
    std::vector<int> GenesHolding(const NonTargets& sequences, std::span<const std::uint8_t> vSeq) const;

private:
    template <class IsOther>
    std::vector<std::uint8_t> Runs(const std::vector<std::int32_t>& vCode, int iCap, const IsOther& isOther) const;

    std::vector<std::uint32_t> m_vOffsets;  // kWordCodeCount + 1 bucket bounds
    std::vector<WordOccurrence> m_vOccurrences;
    std::vector<std::vector<std::int32_t>> m_vWordCodes;  // per screened sequence and start, -1 where no word starts
};

// From a gene's SharedRuns(g, iMaxContigMatch) (iMaxContigMatch >= 10):
// the contiguous-match mask: bit s stays set unless the window of iProbeLength bases at s holds a
// stretch of iMaxContigMatch bases that also occurs in another gene;
std::vector<bool> ContigMask(std::span<const std::uint8_t> vRuns, int iMaxContigMatch, int iProbeLength);
// the longest stretch of the window at s that also occurs in a non-target: 0 when none of 10
// bases does, otherwise 10 .. iMaxContigMatch - 1.
int LongestContigMatch(std::span<const std::uint8_t> vRuns, int s, int iProbeLength, int iMaxContigMatch);

}  // namespace kestrel
