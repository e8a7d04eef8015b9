#include "report/report_writer.h"

#include <charconv>

#include "designer/kestrel_doc.h"
#include "engine/nucleotide.h"
#include "report/local_time.h"

namespace kestrel {
namespace {

// "%.2f" independent of the program's locale.
std::string Fixed2(double d) {
    char szBuffer[512];  // room for any double in fixed notation
    const auto result = std::to_chars(szBuffer, szBuffer + sizeof szBuffer, d, std::chars_format::fixed, 2);
    return std::string(szBuffer, result.ptr);
}

std::string Int(long long i) { return std::to_string(i); }

int Percent(double dFraction) { return static_cast<int>(dFraction * 100); }

std::string ProbeRow(const Gene& gene, const ProbeRecord& probe, int L) {
    const std::uint8_t* pBases = gene.vSeq.data() + probe.iStart;
    int nGc = 0;
    for (int i = 0; i < L; ++i) nGc += (pBases[i] == kBaseG || pBases[i] == kBaseC);
    return gene.strName + "\t" + Int(probe.iStart + 1) + "\t" + Int(L) + "\t" +
           Fixed2(static_cast<double>(L - probe.iMisMatch) / L) + "\t" + Fixed2(probe.dFreeEnergy) +
           "\t" + Int(probe.iAvgDev) + "\t" + Int(nGc * 100 / L) + "\t" +
           Int(static_cast<int>(probe.dTm)) + "\t" + Int(probe.iContigMatch) + "\t" +
           DecodeBases(pBases, L) + "\t\n";
}

}  // namespace

bool ReportWriter::Open(const std::string& strPath) {
    if (m_file.Open(strPath)) return true;
    m_messages.ShowMessage("Please close file" + strPath + " and try again.");
    return false;
}

void ReportWriter::WriteHeaderAndParameters() {
    const DesignParameters& params = m_pDoc->params;
    std::string str = "Veltrix Output File\r\n"
                      "File Version\t1.0\r\n"
                      "Software Version\t1.0\r\n"
                      "Creation Time\t" + FormatLocalTimeNow() + "\r\n"
                      "Please cite us\r\n"
                      "Kestrel: oligonucleotide probe design by composition filters, word-index "
                      "screening and bit-parallel alignment against every non-target gene.\r\n"
                      "Begin Parameters\r\n";
    str += "Probe length\t" + Int(params.iProbeLength) + "\r\n";
    str += "Input file name\t" + m_pDoc->strInputPath + "\r\n";
    if (params.bAllSequences) {
        str += "Design probes for all sequences\r\n";
    } else {
        str += "Design probes for sequences\tfrom\t" + Int(params.iSeqFrom) + "\tto\t" + Int(params.iSeqTo) + "\r\n";
    }
    str += "Maximum contiguous match to non-Target sequences\t" + Int(params.iMaxContigMatch - 1) + "\r\n";
    str += "Maximum similarity to non-Tagget sequences (%)\t" + Int(static_cast<int>(params.dMaxSimilarity)) + "\r\n";
    str += "Minimum free energy\t" + Fixed2(params.dMinFreeEnergy) + "\r\n";
    str += "Contiguous match for self binding\t" + Int(params.iSelfContigMatch) + "\r\n";
    str += "Maximum percentage of a single base\t" + Int(Percent(params.dMaxSingleBase)) + "\r\n";
    str += "Percentage of GC content\tfrom\t" + Int(Percent(params.dGcMin)) + "\tto\t" + Int(Percent(params.dGcMax)) + "\r\n";
    str += "End Parameters\r\n";
    Write(str);
}

void ReportWriter::WriteUniqueProbesHead() {
    Write("\r\nBegin Unique Probes\r\n"
          "GeneID\tStart\tLength\tMax Similarity Appr\tFree Energy Appr\t"
          "Avg Dev from Center of Mismatches\tGC%\tTm\tMax Cont Match\tSequence\r\n");
}

void ReportWriter::WriteUniqueProbeRows() {
    const int L = m_pDoc->params.iProbeLength;
    for (const ProbeRecord& probe : m_pDoc->vProbes) {
        if (probe.bSelected) Write(ProbeRow(m_pDoc->vGenes[probe.iGene], probe, L));
    }
}

void ReportWriter::WriteUniqueProbesEnd() { Write("End Unique Probes\r\n"); }

void ReportWriter::WriteSummary() {
    const SummaryStatistics& stats = m_pDoc->summary;
    Write("\r\nBegin Summary\r\n"
          "N Genes\t" + Int(stats.iGeneCount) + "\r\n"
          "Avg Gene Length\t" + Int(stats.iAvgGeneLength) + "\r\n"
          "N Genes with Unique Probes\t" + Int(stats.iGenesWithUniqueProbes) + "\r\n"
          "N Genes with Probes\t" + Int(stats.iGenesWithProbes) + "\r\n"
          "N Probes\t" + Int(stats.iProbeCount) + "\r\n"
          "N Unique Probes\t" + Int(stats.iUniqueProbeCount) + "\r\n"
          "Time Started\t" + m_pDoc->strTimeStarted + "\r\n"
          "Time Finished\t" + m_pDoc->strTimeFinished + "\r\n"
          "End Summary\r\n");
}

void ReportWriter::WriteGenesWithoutProbes() {
    Write("\r\nBegin Genes Without Probes\r\n");
    bool bFirst = true;
    for (const Gene& gene : m_pDoc->vGenes) {
        if (gene.byProbeFlags != 0) continue;
        Write((bFirst ? "Name\r\n" : "") + gene.strName + "\r\n");
        bFirst = false;
    }
    Write("End Genes Without Probes\r\n\r\n");
}

bool ReportWriter::Commit() {
    if (m_file.Commit()) return true;
    m_messages.ShowMessage("Report not written: " + m_file.Error());
    return false;
}

}  // namespace kestrel
