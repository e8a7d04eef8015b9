#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "model/gene.h"

namespace kestrel {

// The sequences that the candidates of a target are screened against, and which of them are its
// non-targets: the genes of the other groups, on their sense strand and, with both strands, as
// their reverse complements too. Screened sequence j is gene j / Strands() on strand
// j % Strands() (1: the reverse complement), so that of equally close ones the lower gene wins,
// and its sense strand. Pairs within a group are never looked at.
class NonTargets {
public:
    // vGroupOf: the group of every gene; empty: each gene a group of its own. The genes must
    // outlive this. A gene set alone gives the plain design: every other gene, sense strand.
    NonTargets(const std::vector<Gene>& vGenes, std::span<const int> vGroupOf = {}, bool bBothStrands = false);

    const std::vector<Gene>& Genes() const { return m_vGenes; }
    int Count() const { return static_cast<int>(m_vGenes.size()) * m_iStrands; }
    int Strands() const { return m_iStrands; }
    int GeneOf(int j) const { return j / m_iStrands; }
    int StrandOf(int j) const { return j % m_iStrands; }
    // The screened sequence of gene g on the sense strand.
    int SenseOf(int g) const { return g * m_iStrands; }
    const std::vector<std::uint8_t>& Sequence(int j) const {
        return StrandOf(j) == 0 ? m_vGenes[GeneOf(j)].vSeq : m_vReverse[GeneOf(j)];
    }
    // Whether screened sequence j is a non-target of gene g.
    bool IsNonTargetOf(int g, int j) const {
        const int h = GeneOf(j);
        return m_vGroupOf.empty() ? h != g : m_vGroupOf[h] != m_vGroupOf[g];
    }
    // How many screened sequences are non-targets of gene g.
    long long CountOf(int g) const;

private:
    const std::vector<Gene>& m_vGenes;
    std::vector<int> m_vGroupOf;
    std::vector<int> m_vGroupSize;  // per group
    int m_iStrands;
    std::vector<std::vector<std::uint8_t>> m_vReverse;  // with both strands: each gene's reverse complement
};

}  // namespace kestrel
