#include "report/probe_tables.h"

#include <algorithm>
#include <cmath>

#include "model/nucleotide.h"
#include "model/number_text.h"

namespace kestrel {
namespace {

// What both files say about one probe.
struct ProbeFacts {
    const Gene& gene;
    std::string strSequence;
    int nGc = 0;
    double dSimilarity = 0.0;  // (L - iMisMatch) / L, as the report's similarity column

    ProbeFacts(const std::vector<Gene>& vGenes, const ProbeRecord& probe, int L) : gene(vGenes[probe.iGene]) {
        const std::uint8_t* pBases = gene.vSeq.data() + probe.iStart;
        strSequence = DecodeBases(pBases, static_cast<std::size_t>(L));
        nGc = GcCount(pBases, L);
        dSimilarity = static_cast<double>(L - probe.iMisMatch) / L;
    }
};

// The group of gene g as table columns or as FASTA words, or nothing without groups; with common
// probes also the sequence the target was taken from and its group's number of sequences.
std::string GroupOf(const GroupOutputs& groups, int g, bool bFasta) {
    if (!groups.pGroups) return {};
    const auto field = [bFasta](const char* pszName, const std::string& strValue) {
        return bFasta ? std::string(" ") + pszName + "=" + strValue : "\t" + strValue;
    };
    std::string str = field("group", groups.pGroups->vGroupNames[groups.pGroups->vGroupOf[g]]);
    if (groups.pCommon)
        str += field("taken_from", groups.pCommon->vTakenFrom[g]) +
               field("group_sequences", std::to_string(groups.pCommon->GroupSize(g)));
    return str;
}

// The headers of the group's columns, as GroupOf writes them in a table.
std::string GroupHeaders(const GroupOutputs& groups) {
    if (!groups.pGroups) return {};
    return groups.pCommon ? "\tgroup\ttaken_from\tgroup_sequences" : "\tgroup";
}

}  // namespace

std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L,
                                ProbeStrand strand, const GroupOutputs& groups) {
    const bool bAntisense = strand == ProbeStrand::Antisense;
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        if (!probe.bSelected) continue;
        const ProbeFacts facts(vGenes, probe, L);
        const std::uint8_t* pBases = facts.gene.vSeq.data() + probe.iStart;
        str += ">" + facts.gene.strName + "_" + std::to_string(probe.iStart + 1) + " Tm=" + FormatFixed(probe.dTm, 2) +
               " GC=" + std::to_string(GcPercent(pBases, L)) + "% similarity=" + FormatFixed(facts.dSimilarity, 2) +
               (bAntisense ? " strand=antisense" : " strand=sense") + GroupOf(groups, probe.iGene, true) + "\n" +
               (bAntisense ? DecodeReverseComplement(pBases, static_cast<std::size_t>(L)) : facts.strSequence) + "\n";
    }
    return str;
}

std::vector<GenomeBlock> GenomeBlocksOf(const GenomePlacement& place, std::int64_t iStart, std::int64_t n) {
    std::vector<GenomeBlock> vCovered;
    std::int64_t iOffset = 0;  // of the block in the sequence, which reads the blocks backwards on minus
    const auto walk = [&](const GenomeBlock& block) {
        const std::int64_t iLength = block.iEnd - block.iStart;
        const std::int64_t a = std::max(iStart, iOffset) - iOffset;
        const std::int64_t b = std::min(iStart + n, iOffset + iLength) - iOffset;
        if (a < b)
            vCovered.push_back(place.bMinus ? GenomeBlock{block.iEnd - b, block.iEnd - a}
                                            : GenomeBlock{block.iStart + a, block.iStart + b});
        iOffset += iLength;
    };
    if (place.bMinus)
        std::for_each(place.vBlocks.rbegin(), place.vBlocks.rend(), walk);
    else
        std::for_each(place.vBlocks.begin(), place.vBlocks.end(), walk);
    std::sort(vCovered.begin(), vCovered.end(),
              [](const GenomeBlock& x, const GenomeBlock& y) { return x.iStart < y.iStart; });
    return vCovered;
}

std::string SelectedProbesBed(const std::vector<Gene>& vGenes, const std::vector<GenomePlacement>& vPlacements,
                              const std::vector<ProbeRecord>& vProbes, int L, ProbeStrand strand) {
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        if (!probe.bSelected) continue;
        const ProbeFacts facts(vGenes, probe, L);
        const GenomePlacement place =
            vPlacements.empty()
                ? GenomePlacement{facts.gene.strName, false, {{0, std::int64_t(facts.gene.vSeq.size())}}}
                : vPlacements[probe.iGene];
        const std::vector<GenomeBlock> vBlocks = GenomeBlocksOf(place, probe.iStart, L);
        const bool bMinus = place.bMinus != (strand == ProbeStrand::Antisense);
        const std::int64_t iFrom = vBlocks.front().iStart, iTo = vBlocks.back().iEnd;
        std::string strSizes, strStarts;
        for (const GenomeBlock& block : vBlocks) {
            strSizes += std::to_string(block.iEnd - block.iStart) + ",";
            strStarts += std::to_string(block.iStart - iFrom) + ",";
        }
        const long lScore = std::lround(1000.0 * (1.0 - facts.dSimilarity));
        str += place.strChrom + "\t" + std::to_string(iFrom) + "\t" + std::to_string(iTo) + "\t" + facts.gene.strName +
               "_" + std::to_string(probe.iStart + 1) + "\t" + std::to_string(lScore) + "\t" + (bMinus ? "-" : "+") +
               "\t" + std::to_string(iFrom) + "\t" + std::to_string(iTo) + "\t0\t" + std::to_string(vBlocks.size()) +
               "\t" + strSizes + "\t" + strStarts + "\n";
    }
    return str;
}

std::string GenesFasta(const std::vector<Gene>& vGenes) {
    constexpr std::size_t kLineBases = 60;
    std::string str;
    for (const Gene& gene : vGenes) {
        str += ">" + gene.strName + "\n";
        for (std::size_t i = 0; i < gene.vSeq.size(); i += kLineBases)
            str += DecodeBases(gene.vSeq.data() + i, std::min(kLineBases, gene.vSeq.size() - i)) + "\n";
    }
    return str;
}

std::string GeneSummaryTable(const std::vector<Gene>& vGenes, const std::vector<GeneWindowCounts>& vCounts, int L,
                             const GroupOutputs& groups) {
    std::string str = GeneSummaryHeader(groups);
    for (const GeneWindowCounts& counts : vCounts) str += GeneSummaryRow(vGenes[counts.iGene], counts, L, groups);
    return str;
}

std::string GeneSummaryHeader(const GroupOutputs& groups) {
    std::string str = "gene\tlength\twindows";
    for (int i = 1; i < kWindowStepCount; ++i) str += std::string("\t") + kWindowStepNames[i].pszColumn;
    return str + "\t" + kWindowStepNames[0].pszColumn + GroupHeaders(groups) +
           (groups.pCommon ? "\tnot_in_every_sequence\n" : "\n");
}

std::string GeneSummaryRow(const Gene& gene, const GeneWindowCounts& counts, int L, const GroupOutputs& groups) {
    const int t = static_cast<int>(gene.vSeq.size());
    std::string str = gene.strName + "\t" + std::to_string(t) + "\t" + std::to_string(WindowCount(t, L));
    for (int i = 1; i < kWindowStepCount; ++i) str += "\t" + std::to_string(counts.aCount[i]);
    str += "\t" + std::to_string(counts.aCount[0]) + GroupOf(groups, counts.iGene, false);
    return str + (groups.pCommon ? "\t" + std::to_string(counts.iNotInEverySequence) + "\n" : "\n");
}

std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                             const GroupOutputs& groups) {
    return ProbeRecordHeader(groups) + ProbeRecordRows(vGenes, vProbes, L, groups);
}

std::string ProbeRecordHeader(const GroupOutputs& groups) {
    return std::string(
               "gene\tstart\tclosest_non_target\tdistance\tsimilarity\tfree_energy\tavg_deviation\t"
               "contig_match\ttm\tgc_percent\tsequence") +
           GroupHeaders(groups) + (groups.bHitStrand ? "\tclosest_strand\n" : "\n");
}

std::string ProbeRecordRows(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L,
                            const GroupOutputs& groups) {
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        const ProbeFacts facts(vGenes, probe, L);
        const std::string strHit = probe.iHitGene >= 0 ? vGenes[probe.iHitGene].strName : "";
        str += facts.gene.strName + "\t" + std::to_string(probe.iStart + 1) + "\t" + strHit + "\t" +
               std::to_string(probe.iMisMatch) + "\t" + FormatShortest(facts.dSimilarity) + "\t" +
               FormatShortest(probe.dFreeEnergy) + "\t" + std::to_string(probe.iAvgDev) + "\t" +
               std::to_string(probe.iContigMatch) + "\t" + FormatShortest(probe.dTm) + "\t" +
               FormatShortest(facts.nGc * 100.0 / L) + "\t" + facts.strSequence + GroupOf(groups, probe.iGene, false);
        if (groups.bHitStrand) str += probe.iHitGene < 0 ? "\t" : probe.byHitStrand ? "\tantisense" : "\tsense";
        str += "\n";
    }
    return str;
}

}  // namespace kestrel
