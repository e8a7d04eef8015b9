/*
 * Indexes every word of kWordLength bases in the non-target sequences by its 2-bit packed code.
 * From that index it finds, per word of a sequence, the longest exact stretch shared with other
 * sequences. It also finds which genes hold a sequence exactly and which probe windows carry too
 * long a shared stretch. Build fills the buckets as a counting sort by code.
 */
#include "engine/word_index.h"

#include <algorithm>
#include <cassert>

#include "model/nucleotide.h"

namespace kestrel {

// vWordCode[i] codes the word starting at i, or is -1 when that word holds an N or runs past the
// end: with an N at 12, starts 3 to 12 stay -1.
std::vector<std::int32_t> WordCodes(std::span<const std::uint8_t> vSeq) {
    const std::size_t n = vSeq.size();
    std::vector<std::int32_t> vWordCode(n, -1);
    std::uint32_t c = 0;
    int iBasesSinceN = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = vSeq[i];
        if (b >= kBaseN) {
            c = 0;
            iBasesSinceN = 0;
            continue;
        }
        // The mask keeps only the last kWordLength bases of the rolling code.
        c = ((c << 2) | b) & (kWordCodeCount - 1);
        if (++iBasesSinceN >= kWordLength) vWordCode[i + 1 - kWordLength] = static_cast<std::int32_t>(c);
    }
    return vWordCode;
}

namespace {

// The length of the stretch shared by the equal words at i of one gene and j of another, up to
// iCap bases: each next word that is equal too (so N-free) adds its last base.
int SharedLength(const std::vector<std::int32_t>& vCodeA, int i, const std::vector<std::int32_t>& vCodeB, int j,
                 int iCap) {
    // The stretch is capped at iCap bases and at the words left in either sequence; the words at i
    // and j are already equal. Two more equal words give 3 words, 12 bases.
    const int iMaxWords =
        std::min({iCap - kWordLength + 1, static_cast<int>(vCodeA.size()) - i, static_cast<int>(vCodeB.size()) - j});
    int iWords = 1;
    while (iWords < iMaxWords && vCodeA[i + iWords] >= 0 && vCodeA[i + iWords] == vCodeB[j + iWords]) ++iWords;
    return iWords + kWordLength - 1;
}

}  // namespace

int WordIndex::Build(const NonTargets& sequences) {
    m_vOffsets.assign(kWordCodeCount + 1, 0);
    m_vWordCodes.clear();
    for (int j = 0; j < sequences.Count(); ++j) {
        m_vWordCodes.push_back(WordCodes(sequences.Sequence(j)));
        for (std::int32_t c : m_vWordCodes.back())
            if (c >= 0) ++m_vOffsets[c + 1];
    }
    // Prefix sums turn the count at c + 1 into code c's start, so its occurrences lie in
    // [m_vOffsets[c], m_vOffsets[c + 1]).
    for (std::int32_t c = 0; c < kWordCodeCount; ++c) m_vOffsets[c + 1] += m_vOffsets[c];

    m_vOccurrences.resize(m_vOffsets.back());
    std::vector<std::uint32_t> vNext(m_vOffsets.begin(), m_vOffsets.end() - 1);
    // Filled by sequence, then position, so each bucket is sorted by iGene and then iStart.
    for (std::size_t j = 0; j < m_vWordCodes.size(); ++j) {
        const std::vector<std::int32_t>& vCode = m_vWordCodes[j];
        for (std::size_t p = 0; p < vCode.size(); ++p)
            if (vCode[p] >= 0)
                m_vOccurrences[vNext[vCode[p]]++] = {static_cast<std::int32_t>(j), static_cast<std::int32_t>(p)};
    }
    return TotalLength(sequences.Genes());
}

template <class IsOther>
std::vector<std::uint8_t> WordIndex::Runs(const std::vector<std::int32_t>& vCode, int iCap,
                                          const IsOther& isOther) const {
    // The cap must fit the uint8_t result and hold at least one word.
    assert(iCap >= kWordLength && iCap <= 255);
    std::vector<std::uint8_t> vRuns(vCode.size(), 0);
    for (std::size_t w = 0; w < vCode.size(); ++w) {
        if (vCode[w] < 0) continue;
        int iLongest = 0;
        for (const WordOccurrence& occ : Bucket(vCode[w])) {
            if (!isOther(occ.iGene)) continue;
            iLongest =
                std::max(iLongest, SharedLength(vCode, static_cast<int>(w), m_vWordCodes[occ.iGene], occ.iStart, iCap));
            // Nothing can exceed the cap, so the other occurrences are skipped.
            if (iLongest == iCap) break;
        }
        // 0 where the word holds an N or no other sequence has it.
        vRuns[w] = static_cast<std::uint8_t>(iLongest);
    }
    return vRuns;
}

std::vector<std::uint8_t> WordIndex::SharedRuns(const NonTargets& sequences, int g, int iCap) const {
    return Runs(m_vWordCodes[sequences.SenseOf(g)], iCap, [&](int j) { return sequences.IsNonTargetOf(g, j); });
}

std::vector<std::uint8_t> WordIndex::SharedRuns(std::span<const std::uint8_t> vSeq, int iCap,
                                                const std::function<bool(int)>& isOther) const {
    return Runs(WordCodes(vSeq), iCap, isOther);
}

std::vector<int> WordIndex::GenesHolding(const NonTargets& sequences, std::span<const std::uint8_t> vSeq) const {
    const std::vector<Gene>& vGenes = sequences.Genes();
    const auto holds = [&vSeq](const std::vector<std::uint8_t>& vGene, std::size_t p) {
        return p + vSeq.size() <= vGene.size() && std::equal(vSeq.begin(), vSeq.end(), vGene.begin() + p);
    };
    std::vector<int> vHolders;
    const std::vector<std::int32_t> vCode = WordCodes(vSeq);
    const auto itWord = std::find_if(vCode.begin(), vCode.end(), [](std::int32_t c) { return c >= 0; });
    if (itWord != vCode.end()) {
        // Every exact occurrence holds the first word at its offset.
        const int iOffset = static_cast<int>(itWord - vCode.begin());
        for (const WordOccurrence& occ : Bucket(*itWord)) {
            const int g = sequences.GeneOf(occ.iGene);
            // Only strand-0 sequences count. Repeats from one sequence are adjacent in the bucket,
            // so comparing with the last holder drops them; holds then confirms the bases.
            if (sequences.StrandOf(occ.iGene) == 0 && occ.iStart >= iOffset &&
                (vHolders.empty() || vHolders.back() != g) &&
                holds(vGenes[g].vSeq, static_cast<std::size_t>(occ.iStart - iOffset)))
                vHolders.push_back(g);
        }
        return vHolders;
    }
    // Without a word to look up (fewer than 10 bases, or an N in every 10): a plain search.
    for (std::size_t g = 0; g < vGenes.size(); ++g) {
        const std::vector<std::uint8_t>& vGene = vGenes[g].vSeq;
        // An empty vSeq is held by no gene.
        if (!vSeq.empty() && std::search(vGene.begin(), vGene.end(), vSeq.begin(), vSeq.end()) != vGene.end())
            vHolders.push_back(static_cast<int>(g));
    }
    return vHolders;
}

std::vector<bool> ContigMask(std::span<const std::uint8_t> vRuns, int iMaxContigMatch, int iProbeLength) {
    assert(iMaxContigMatch >= kWordLength);
    const int t = static_cast<int>(vRuns.size());
    std::vector<bool> vbContigPass(t, true);
    for (int k = 0; k < t; ++k)
        if (vRuns[k] >= iMaxContigMatch)
            for (int s = std::max(k + iMaxContigMatch - iProbeLength, 0); s <= k; ++s) vbContigPass[s] = false;
    return vbContigPass;
}

int LongestContigMatch(std::span<const std::uint8_t> vRuns, int s, int iProbeLength, int iMaxContigMatch) {
    int iLongest = 0;
    // Runs are clipped to the window's end and kept below iMaxContigMatch, the limit ContigMask
    // enforces; vRuns must reach s + iProbeLength - kWordLength.
    for (int w = s; w <= s + iProbeLength - kWordLength; ++w)
        if (vRuns[w] > 0)  // the window holds at least this word of 10, whatever the cap
            iLongest =
                std::max({iLongest, kWordLength, std::min({int{vRuns[w]}, s + iProbeLength - w, iMaxContigMatch - 1})});
    return iLongest;
}

}  // namespace kestrel
