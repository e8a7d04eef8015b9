/*
 * Turns probe records into two text outputs: a FASTA of the selected probes and a tab-separated
 * table of every record. Both build a ProbeFacts per record. It reads the probe's L bases out of
 * its gene's stored sequence, starting at iStart, and derives the decoded sequence, the GC count
 * and the similarity once. Each function walks vProbes in order and appends to one string, so the
 * output keeps the records' order.
 */
#include "cli/probe_tables.h"

#include "model/nucleotide.h"
#include "report/number_format.h"

namespace kestrel {
namespace {

// What both files say about one probe.
struct ProbeFacts {
    const Gene& gene;
    std::string strSequence;
    int nGc = 0;
    double dSimilarity = 0.0;  // (L - iMisMatch) / L, as the report's similarity column

    // Holds a reference into vGenes, so the facts must not outlive that vector. iGene and iStart
    // are used as given, so iStart + L must lie within the gene's sequence.
    ProbeFacts(const std::vector<Gene>& vGenes, const ProbeRecord& probe, int L) : gene(vGenes[probe.iGene]) {
        const std::uint8_t* pBases = gene.vSeq.data() + probe.iStart;
        strSequence = DecodeBases(pBases, static_cast<std::size_t>(L));
        nGc = GcCount(pBases, L);
        // Example: L 20 with 3 mismatches gives 17 / 20 = 0.85; L is the divisor here and in the
        // GC percent.
        dSimilarity = static_cast<double>(L - probe.iMisMatch) / L;
    }
};

}  // namespace

std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L) {
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        if (!probe.bSelected) continue;
        const ProbeFacts facts(vGenes, probe, L);
        // The header shows the 0-based iStart plus 1, so a probe at iStart 99 is written as
        // NAME_100; GC here comes from GcPercent of the bases rather than from the count.
        str += ">" + facts.gene.strName + "_" + std::to_string(probe.iStart + 1) + " Tm=" + FormatFixed(probe.dTm, 2) +
               " GC=" + std::to_string(GcPercent(facts.gene.vSeq.data() + probe.iStart, L)) +
               "% similarity=" + FormatFixed(facts.dSimilarity, 2) + "\n" + facts.strSequence + "\n";
    }
    return str;
}

std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L) {
    std::string str =
        "gene\tstart\tclosest_non_target\tdistance\tsimilarity\tfree_energy\tavg_deviation\t"
        "contig_match\ttm\tgc_percent\tsequence\n";
    for (const ProbeRecord& probe : vProbes) {
        const ProbeFacts facts(vGenes, probe, L);
        // A negative iHitGene means no closest non-target gene, which leaves that column empty.
        const std::string strHit = probe.iHitGene >= 0 ? vGenes[probe.iHitGene].strName : "";
        str += facts.gene.strName + "\t" + std::to_string(probe.iStart + 1) + "\t" + strHit + "\t" +
               std::to_string(probe.iMisMatch) + "\t" + FormatShortest(facts.dSimilarity) + "\t" +
               FormatShortest(probe.dFreeEnergy) + "\t" + std::to_string(probe.iAvgDev) + "\t" +
               std::to_string(probe.iContigMatch) + "\t" + FormatShortest(probe.dTm) + "\t" +
               FormatShortest(facts.nGc * 100.0 / L) + "\t" + facts.strSequence + "\n";
    }
    return str;
}

}  // namespace kestrel
