#include "engine/word_index.h"

#include <algorithm>
#include <cassert>

#include "model/nucleotide.h"

namespace kestrel {

namespace {}  // namespace

std::vector<std::int32_t> WordCodes(const Gene& gene) {
    const std::size_t n = gene.vSeq.size();
    std::vector<std::int32_t> vWordCode(n, -1);
    std::uint32_t c = 0;
    int iBasesSinceN = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = gene.vSeq[i];
        if (b >= kBaseN) {
            c = 0;
            iBasesSinceN = 0;
            continue;
        }
        c = ((c << 2) | b) & (kWordCodeCount - 1);
        if (++iBasesSinceN >= kWordLength) vWordCode[i + 1 - kWordLength] = static_cast<std::int32_t>(c);
    }
    return vWordCode;
}

namespace {

// True when the iLength bases at i of one gene equal those at j of another, judged by the
// 10-base words that tile the stretch (offsets 10, 20, ... and iLength - 10; the word at
// offset 0 is known to be equal). A word of -1 (it holds an N) matches nothing.
bool StretchMatches(const std::vector<std::int32_t>& vCodeA, int i, const std::vector<std::int32_t>& vCodeB, int j,
                    int iLength) {
    if (j + iLength > static_cast<int>(vCodeB.size())) return false;
    const auto same = [&](int off) { return vCodeA[i + off] >= 0 && vCodeA[i + off] == vCodeB[j + off]; };
    for (int off = kWordLength; off <= iLength - kWordLength; off += kWordLength)
        if (!same(off)) return false;
    return same(iLength - kWordLength);
}

}  // namespace

int WordIndex::Build(const std::vector<Gene>& vGenes) {
    m_vOffsets.assign(kWordCodeCount + 1, 0);
    m_vWordCodes.clear();
    for (const Gene& gene : vGenes) {
        m_vWordCodes.push_back(WordCodes(gene));
        for (std::int32_t c : m_vWordCodes.back())
            if (c >= 0) ++m_vOffsets[c + 1];
    }
    for (std::int32_t c = 0; c < kWordCodeCount; ++c) m_vOffsets[c + 1] += m_vOffsets[c];

    m_vOccurrences.resize(m_vOffsets.back());
    std::vector<std::uint32_t> vNext(m_vOffsets.begin(), m_vOffsets.end() - 1);
    for (std::size_t g = 0; g < vGenes.size(); ++g) {
        const std::vector<std::int32_t>& vCode = m_vWordCodes[g];
        for (std::size_t p = 0; p < vCode.size(); ++p)
            if (vCode[p] >= 0)
                m_vOccurrences[vNext[vCode[p]]++] = {static_cast<std::int32_t>(g), static_cast<std::int32_t>(p)};
    }
    return TotalLength(vGenes);
}

std::vector<bool> WordIndex::ContigMask(int g, int iMaxContigMatch, int iProbeLength) const {
    assert(iMaxContigMatch >= kWordLength);
    const std::vector<std::int32_t>& vCode = m_vWordCodes[g];
    const int t = static_cast<int>(vCode.size());
    std::vector<bool> vbContigPass(t, true);
    for (int k = 0; k + iMaxContigMatch <= t; ++k) {
        if (vCode[k] < 0) continue;
        for (const WordOccurrence& occ : Bucket(vCode[k])) {
            if (occ.iGene == g || !StretchMatches(vCode, k, m_vWordCodes[occ.iGene], occ.iStart, iMaxContigMatch))
                continue;
            for (int s = std::max(k + iMaxContigMatch - iProbeLength, 0); s <= k; ++s) vbContigPass[s] = false;
            break;
        }
    }
    return vbContigPass;
}

int WordIndex::LongestContigMatch(int g, int s, int iProbeLength, int iMaxContigMatch) const {
    const std::vector<std::int32_t>& vCode = m_vWordCodes[g];
    const int iCap = std::min(iMaxContigMatch - 1, iProbeLength);
    int iResult = 0;
    for (int w = s; w <= s + iProbeLength - kWordLength; ++w) {
        if (vCode[w] < 0) continue;
        const int iRemaining = s + iProbeLength - w;
        for (const WordOccurrence& occ : Bucket(vCode[w])) {
            if (occ.iGene == g) continue;
            const std::vector<std::int32_t>& vOther = m_vWordCodes[occ.iGene];
            for (int k = std::min(iMaxContigMatch - 1, iRemaining); k >= kWordLength && k > iResult; --k) {
                if (StretchMatches(vCode, w, vOther, occ.iStart, k)) {
                    iResult = k;
                    break;
                }
            }
            iResult = std::max(iResult, kWordLength);
            if (iResult >= iCap) return iResult;
        }
    }
    return iResult;
}

}  // namespace kestrel
