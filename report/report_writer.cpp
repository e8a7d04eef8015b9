/*
 * Builds the tab-separated text report of a probe design run, mostly with "\r\n" line ends: a
 * header and parameter block, one row per selected probe, a summary block and the target genes
 * left without probes. The report is made of three pieces, head, probe rows and tail, which are
 * built separately so that the rows can come between them. Each row reads the probe's bases
 * straight out of its gene's sequence, and the parameter lines turn stored fractions back into
 * whole percents.
 */
#include "report/report_writer.h"

#include "model/nucleotide.h"
#include "model/number_text.h"

namespace kestrel {
namespace {

std::string Fixed2(double d) { return FormatFixed(d, 2); }

std::string Int(long long i) { return std::to_string(i); }

// Cuts toward zero by the cast, so a share of 0.456 prints as 45.
int Percent(double dFraction) { return static_cast<int>(dFraction * 100); }

std::string ProbeRow(const Gene& gene, const ProbeRecord& probe, int L) {
    // GcPercent and DecodeBases read L bytes from here, so the probe must lie within its gene's
    // sequence: iStart + L no more than vSeq.size().
    const std::uint8_t* pBases = gene.vSeq.data() + probe.iStart;
    // Start is shown counted from 1. Similarity is the share of matching bases: L 20 with 3
    // mismatches gives 17 / 20 = "0.85". Tm is cut to a whole degree. The row ends with a tab and
    // a bare "\n".
    return gene.strName + "\t" + Int(probe.iStart + 1) + "\t" + Int(L) + "\t" +
           Fixed2(static_cast<double>(L - probe.iMisMatch) / L) + "\t" + Fixed2(probe.dFreeEnergy) + "\t" +
           Int(probe.iAvgDev) + "\t" + Int(GcPercent(pBases, L)) + "\t" + Int(static_cast<int>(probe.dTm)) + "\t" +
           Int(probe.iContigMatch) + "\t" + DecodeBases(pBases, L) + "\t\n";
}

// The suite's own spellings are kept on purpose, since scripts and people read these texts as
// they stand; this is the one list of them, do not "fix" them: in the report "Veltrix Output
// File" and "non-Tagget"; in the messages "Please close file" with the path straight after it;
// in the dialogs "KCal/Mol"; in fitting "Paramaters:", "Missing paramters.", "sensitiivity"
// and "TotalRelevent".
std::string HeaderAndParameters(const ReportContent& content) {
    // The parameter lines print the stored parameters, not the Settings dialog's boxes, converting
    // the values that are kept in another unit.
    const DesignParameters& params = content.params;
    std::string str =
        "Veltrix Output File\r\n"
        "File Version\t1.0\r\n"
        "Software Version\t1.0\r\n"
        "Creation Time\t" +
        content.result.strTimeCreated +
        "\r\n"
        "Please cite us\r\n"
        "Kestrel: oligonucleotide probe design by composition filters, word-index "
        "screening and bit-parallel alignment against every non-target gene.\r\n"
        "Begin Parameters\r\n";
    str += "Probe length\t" + Int(params.iProbeLength) + "\r\n";
    str += "Input file name\t" + content.strInputPath + "\r\n";
    // A single line either way: no range for all sequences, otherwise the stored from and to
    // numbers.
    if (params.bAllSequences) {
        str += "Design probes for all sequences\r\n";
    } else {
        str += "Design probes for sequences\tfrom\t" + Int(params.iSeqFrom) + "\tto\t" + Int(params.iSeqTo) + "\r\n";
    }
    // The stored value is one above the longest match still allowed, so a stored 16 prints as 15,
    // as the Settings box shows it.
    str += "Maximum contiguous match to non-Target sequences\t" + Int(params.iMaxContigMatch - 1) + "\r\n";
    // This value is already a percent and is only cut to an integer. The single-base and GC values
    // below are fractions and go through Percent.
    str += "Maximum similarity to non-Tagget sequences (%)\t" + Int(static_cast<int>(params.dMaxSimilarity)) + "\r\n";
    str += "Minimum free energy\t" + Fixed2(params.dMinFreeEnergy) + "\r\n";
    str += "Contiguous match for self binding\t" + Int(params.iSelfContigMatch) + "\r\n";
    str += "Maximum percentage of a single base\t" + Int(Percent(params.dMaxSingleBase)) + "\r\n";
    str += "Percentage of GC content\tfrom\t" + Int(Percent(params.dGcMin)) + "\tto\t" + Int(Percent(params.dGcMax)) +
           "\r\n";
    str += "End Parameters\r\n";
    return str;
}

std::string UniqueProbesHead() {
    // The column names are joined by tabs, with no tab after the last one.
    std::string str = "\r\nBegin Unique Probes\r\n" + std::string(kUniqueProbeColumns[0]);
    for (std::size_t i = 1; i < kUniqueProbeColumns.size(); ++i) str += std::string("\t") + kUniqueProbeColumns[i];
    return str + "\r\n";
}

std::string GenesWithoutProbes(const ReportContent& content) {
    std::string str = "\r\nBegin Genes Without Probes\r\n";
    bool bFirst = true;
    // Flag g belongs to vGenes[g]. A flag of zero means the target got no probe at all.
    for (std::size_t g = 0; g < content.result.vbyProbeFlags.size(); ++g) {  // the targets, first among the genes
        if (content.result.vbyProbeFlags[g] != 0) continue;
        // The "Name" heading appears only before the first listed gene, so with no such gene the
        // section holds just its Begin and End lines.
        str += (bFirst ? "Name\r\n" : "") + content.vGenes[g].strName + "\r\n";
        bFirst = false;
    }
    return str + "End Genes Without Probes\r\n\r\n";
}

}  // namespace

// The labels are in report order. SummaryLines uses them, and callers can also take the pairs
// directly.
std::vector<std::pair<std::string, std::string>> SummaryItems(const DesignResult& result) {
    const SummaryStatistics& stats = result.summary;
    return {{"N Genes", Int(stats.iGeneCount)},
            {"Avg Gene Length", Int(stats.iAvgGeneLength)},
            {"N Genes with Unique Probes", Int(stats.iGenesWithUniqueProbes)},
            {"N Genes with Probes", Int(stats.iGenesWithProbes)},
            {"N Probes", Int(stats.iProbeCount)},
            {"N Unique Probes", Int(stats.iUniqueProbeCount)},
            {"Time Started", result.strTimeStarted},
            {"Time Finished", result.strTimeFinished}};
}

// The line end is passed in, and the report passes "\r\n".
std::string SummaryLines(const DesignResult& result, const std::string& strLineEnd) {
    std::string str;
    for (const auto& [strLabel, strValue] : SummaryItems(result)) str += strLabel + "\t" + strValue + strLineEnd;
    return str;
}

// Here the rows come from every record in result.vProbes at once, rather than target by target.
std::string ReportText(const ReportContent& content) {
    return ReportHead(content) + ReportProbeRows(content.vGenes, content.result.vProbes, content.params.iProbeLength) +
           ReportTail(content);
}

std::string ReportHead(const ReportContent& content) { return HeaderAndParameters(content) + UniqueProbesHead(); }

// probe.iGene indexes vGenes and must be in range. Records that are not selected are skipped, and
// the rest keep their order in vProbes.
std::string ReportProbeRows(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L) {
    std::string str;
    for (const ProbeRecord& probe : vProbes)
        if (probe.bSelected) str += ProbeRow(vGenes[probe.iGene], probe, L);
    return str;
}

// Opens with the line that closes the section ReportHead started, so the two only make sense
// around the probe rows.
std::string ReportTail(const ReportContent& content) {
    return "End Unique Probes\r\n\r\nBegin Summary\r\n" + SummaryLines(content.result, "\r\n") + "End Summary\r\n" +
           GenesWithoutProbes(content);
}

}  // namespace kestrel
