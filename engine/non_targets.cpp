/*
 * Counts the genes of each group and, with both strands, stores each gene's reverse complement;
 * CountOf derives a gene's non-target count from these group sizes.
 */
#include "engine/non_targets.h"

#include <algorithm>

#include "model/nucleotide.h"

namespace kestrel {

NonTargets::NonTargets(const std::vector<Gene>& vGenes, std::span<const int> vGroupOf, bool bBothStrands)
    : m_vGenes(vGenes), m_vGroupOf(vGroupOf.begin(), vGroupOf.end()), m_iStrands(bBothStrands ? 2 : 1) {
    for (const int iGroup : m_vGroupOf) {
        // Grows the table to the highest group number seen; group numbers that no gene uses keep
        // size 0.
        if (iGroup >= static_cast<int>(m_vGroupSize.size())) m_vGroupSize.resize(iGroup + 1);
        ++m_vGroupSize[iGroup];
    }
    if (!bBothStrands) return;
    m_vReverse.reserve(vGenes.size());
    for (const Gene& gene : vGenes) {
        std::vector<std::uint8_t>& vReverse = m_vReverse.emplace_back(gene.vSeq.rbegin(), gene.vSeq.rend());
        for (std::uint8_t& by : vReverse)
            if (by < kBaseN) by ^= 1;  // A<->T, G<->C
    }
}

long long NonTargets::CountOf(int g) const {
    // Example: 10 genes, with g in a group of 3, on both strands: (10 - 3) * 2 = 14.
    const long long nOthers =
        static_cast<long long>(m_vGenes.size()) - (m_vGroupOf.empty() ? 1 : m_vGroupSize[m_vGroupOf[g]]);
    return nOthers * m_iStrands;
}

}  // namespace kestrel
