#include "report/probe_tables.h"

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

// The columns of a target's group with common probes, each after a tab: what it was taken from
// and its group's number of sequences; nothing without common probes.
std::string GroupColumns(const CommonProbeGenes* pCommon, int iGene) {
    if (!pCommon) return "";
    return "\t" + pCommon->vTakenFrom[iGene] + "\t" + std::to_string(pCommon->GroupSize(iGene));
}

std::string GroupHeaders(const CommonProbeGenes* pCommon) { return pCommon ? "\ttaken_from\tgroup_sequences" : ""; }

}  // namespace

std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                                ProbeStrand strand, const CommonProbeGenes* pCommon) {
    const bool bAntisense = strand == ProbeStrand::Antisense;
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        if (!probe.bSelected) continue;
        const ProbeFacts facts(vGenes, probe, L);
        const std::uint8_t* pBases = facts.gene.vSeq.data() + probe.iStart;
        str += ">" + facts.gene.strName + "_" + std::to_string(probe.iStart + 1) + " Tm=" + FormatFixed(probe.dTm, 2) +
               " GC=" + std::to_string(GcPercent(pBases, L)) + "% similarity=" + FormatFixed(facts.dSimilarity, 2) +
               (bAntisense ? " strand=antisense" : " strand=sense") +
               (pCommon ? " taken_from=" + pCommon->vTakenFrom[probe.iGene] +
                              " group_sequences=" + std::to_string(pCommon->GroupSize(probe.iGene))
                        : "") +
               (bAntisense ? "\n" + DecodeReverseComplement(pBases, static_cast<std::size_t>(L))
                           : "\n" + facts.strSequence) +
               "\n";
    }
    return str;
}

std::string GeneSummaryTable(const std::vector<Gene>& vGenes, const std::vector<GeneWindowCounts>& vCounts, int L,
                             const CommonProbeGenes* pCommon) {
    std::string str = "gene\tlength\twindows";
    for (int i = 1; i < kWindowStepCount; ++i) str += std::string("\t") + kWindowStepNames[i].pszColumn;
    str += std::string("\t") + kWindowStepNames[0].pszColumn + GroupHeaders(pCommon) +
           (pCommon ? "\tnot_in_every_sequence\n" : "\n");
    for (const GeneWindowCounts& counts : vCounts) {
        const Gene& gene = vGenes[counts.iGene];
        const int t = static_cast<int>(gene.vSeq.size());
        str += gene.strName + "\t" + std::to_string(t) + "\t" + std::to_string(WindowCount(t, L));
        for (int i = 1; i < kWindowStepCount; ++i) str += "\t" + std::to_string(counts.aCount[i]);
        str += "\t" + std::to_string(counts.aCount[0]) + GroupColumns(pCommon, counts.iGene) +
               (pCommon ? "\t" + std::to_string(counts.iNotInEverySequence) + "\n" : "\n");
    }
    return str;
}

std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                             const CommonProbeGenes* pCommon) {
    std::string str =
        "gene\tstart\tclosest_non_target\tdistance\tsimilarity\tfree_energy\tavg_deviation\t"
        "contig_match\ttm\tgc_percent\tsequence" +
        GroupHeaders(pCommon) + "\n";
    for (const ProbeRecord& probe : vProbes) {
        const ProbeFacts facts(vGenes, probe, L);
        const std::string strHit = probe.iHitGene >= 0 ? vGenes[probe.iHitGene].strName : "";
        str += facts.gene.strName + "\t" + std::to_string(probe.iStart + 1) + "\t" + strHit + "\t" +
               std::to_string(probe.iMisMatch) + "\t" + FormatShortest(facts.dSimilarity) + "\t" +
               FormatShortest(probe.dFreeEnergy) + "\t" + std::to_string(probe.iAvgDev) + "\t" +
               std::to_string(probe.iContigMatch) + "\t" + FormatShortest(probe.dTm) + "\t" +
               FormatShortest(facts.nGc * 100.0 / L) + "\t" + facts.strSequence + GroupColumns(pCommon, probe.iGene) +
               "\n";
    }
    return str;
}

}  // namespace kestrel
