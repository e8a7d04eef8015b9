/*
 * Renders a document's probe list as text: a FASTA of the selected probes and a tab-separated
 * table of every record. Both walk doc.vProbes in order and build a ProbeFacts for each probe.
 * ProbeFacts decodes the probe's L bases from its gene at iStart, counts G and C, and derives the
 * similarity. All numbers go through std::to_chars, so the output does not depend on the locale.
 */
#include "tools/probe_tables.h"

#include <charconv>
#include <system_error>

#include "designer/kestrel_doc.h"
#include "engine/nucleotide.h"

namespace kestrel {
namespace {

template <class... Format>
std::string Real(double d, Format... format) {
    char szBuffer[64];
    const auto result = std::to_chars(szBuffer, szBuffer + sizeof szBuffer, d, format...);
    return std::string(szBuffer, result.ptr);
}

std::string Fixed2(double d) { return Real(d, std::chars_format::fixed, 2); }

// What both files say about one probe.
struct ProbeFacts {
    // This binds to an element of doc.vGenes, so a ProbeFacts must not outlive the document.
    const Gene& gene;
    std::string strSequence;
    int nGc = 0;
    double dSimilarity = 0.0;  // (L - iMisMatch) / L, as the report's similarity column

    ProbeFacts(const CKestrelDoc& doc, const ProbeRecord& probe) : gene(doc.vGenes[probe.iGene]) {
        const int L = doc.params.iProbeLength;
        // Reads L bases from iStart, so the probe must lie wholly inside its gene.
        const std::uint8_t* pBases = gene.vSeq.data() + probe.iStart;
        strSequence = DecodeBases(pBases, static_cast<std::size_t>(L));
        // Each comparison adds 1 for a G or a C.
        for (int i = 0; i < L; ++i) nGc += pBases[i] == kBaseG || pBases[i] == kBaseC;
        // For example, L = 20 with iMisMatch = 3 gives 17 / 20 = 0.85.
        dSimilarity = static_cast<double>(L - probe.iMisMatch) / L;
    }
};

}  // namespace

std::string SelectedProbesFasta(const CKestrelDoc& doc) {
    const int L = doc.params.iProbeLength;
    std::string str;
    for (const ProbeRecord& probe : doc.vProbes) {
        if (!probe.bSelected) continue;
        const ProbeFacts facts(doc, probe);
        // The GC percentage uses integer division and truncates, so 7 GC bases in 22 gives 31. The
        // table instead writes the real value, 31.8181…
        str += ">" + facts.gene.strName + "_" + std::to_string(probe.iStart + 1) + " Tm=" + Fixed2(probe.dTm) +
               " GC=" + std::to_string(facts.nGc * 100 / L) + "% similarity=" + Fixed2(facts.dSimilarity) + "\n" +
               facts.strSequence + "\n";
    }
    return str;
}

std::string ProbeRecordTable(const CKestrelDoc& doc) {
    const int L = doc.params.iProbeLength;
    std::string str =
        "gene\tstart\tclosest_non_target\tdistance\tsimilarity\tfree_energy\tavg_deviation\t"
        "contig_match\ttm\tgc_percent\tsequence\n";
    for (const ProbeRecord& probe : doc.vProbes) {
        const ProbeFacts facts(doc, probe);
        // A negative iHitGene leaves the closest_non_target column empty.
        const std::string strHit = probe.iHitGene >= 0 ? doc.vGenes[probe.iHitGene].strName : "";
        str += facts.gene.strName + "\t" + std::to_string(probe.iStart + 1) + "\t" + strHit + "\t" +
               std::to_string(probe.iMisMatch) + "\t" + Real(facts.dSimilarity) + "\t" + Real(probe.dFreeEnergy) +
               "\t" + std::to_string(probe.iAvgDev) + "\t" + std::to_string(probe.iContigMatch) + "\t" +
               Real(probe.dTm) + "\t" + Real(facts.nGc * 100.0 / L) + "\t" + facts.strSequence + "\n";
    }
    return str;
}

}  // namespace kestrel
