/*
 * Checks the report text that ReportText renders from the design parameters, the input path, the
 * genes and a DesignResult. The fixture builds a run: SetUp places the input file in a scratch
 * directory, and each test fills genes and result fields. WriteAll then sizes the per-gene flags,
 * derives the summary and renders, in that order. Fixed strings stand in for the creation, start
 * and finish times, and the citation line is masked, so the default report can be compared byte
 * for byte with its CRLF layout. A separate test checks the English date format of
 * FormatLocalTimeNow.
 */
#include "report/report_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "report/local_time.h"
#include "report/summary_statistics.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using testing::MakeGene;
using testing::ReadFile;

class ReportWriterTest : public ::testing::Test {
protected:
    // Every report quotes this path, so the expected texts below build on it rather than on a
    // literal name.
    void SetUp() override { strInputPath = dir.File("genes.fa"); }

    // The report text of the result as a design run writes it.
    std::string WriteAll() {
        // Resizing keeps flags a test has already set to the gene count, as {1, 0} for two genes.
        // Tests that set none get one zero flag per gene, so every gene is listed as having no
        // probe.
        result.vbyProbeFlags.resize(vGenes.size());
        // The summary has to be computed after the flags are final and before rendering, because
        // the Summary section prints its counts.
        result.summary = ComputeSummaryStatistics(static_cast<int>(vGenes.size()), result);
        return ReportText({params, strInputPath, vGenes, result});
    }
    // The output file name is the input path with ".out" appended.
    std::string ReportPath() const { return strInputPath + ".out"; }

    testing::ScratchDir dir;
    testing::RecordingMessages messages;
    DesignParameters params;
    std::string strInputPath;
    std::vector<Gene> vGenes;
    DesignResult result;
};

// The parameter lines expected here are what a default DesignParameters prints, such as probe
// length 50 and GC 20 to 80. Avg Gene Length comes out as 10 from 31 over 3 genes (10.33), so it
// is printed as a whole number.
TEST_F(ReportWriterTest, DefaultReportIsByteExactApartFromTimes) {
    vGenes = {MakeGene(std::string(10, 'A'), "g1"), MakeGene(std::string(10, 'C'), "g2"),
              MakeGene(std::string(11, 'G'), "g3")};
    // Set by hand to match the gene lengths 10 + 10 + 11.
    result.iTotalLength = 31;
    result.strTimeCreated = "TIME";
    result.strTimeStarted = "START";
    result.strTimeFinished = "FINISH";
    std::string strText = WriteAll();
    // The line after "Please cite us" is swapped for CITE, so the comparison does not depend on
    // the citation's wording.
    strText = std::regex_replace(strText, std::regex("Please cite us\r\n[^\r\n]+\r\n"), "Please cite us\r\nCITE\r\n");
    const std::string strExpected =
        "Veltrix Output File\r\nFile Version\t1.0\r\nSoftware Version\t1.0\r\nCreation Time\tTIME\r\n"
        "Please cite us\r\nCITE\r\nBegin Parameters\r\nProbe length\t50\r\n"
        "Input file name\t" +
        strInputPath +
        "\r\n"
        "Design probes for all sequences\r\n"
        "Maximum contiguous match to non-Target sequences\t15\r\n"
        "Maximum similarity to non-Tagget sequences (%)\t85\r\n"
        "Minimum free energy\t-30.00\r\n"
        "Contiguous match for self binding\t8\r\n"
        "Maximum percentage of a single base\t50\r\n"
        "Percentage of GC content\tfrom\t20\tto\t80\r\n"
        "End Parameters\r\n"
        "\r\nBegin Unique Probes\r\n"
        "GeneID\tStart\tLength\tMax Similarity Appr\tFree Energy Appr\tAvg Dev from Center of Mismatches\t"
        "GC%\tTm\tMax Cont Match\tSequence\r\n"
        "End Unique Probes\r\n"
        "\r\nBegin Summary\r\nN Genes\t3\r\nAvg Gene Length\t10\r\nN Genes with Unique Probes\t0\r\n"
        "N Genes with Probes\t0\r\nN Probes\t0\r\nN Unique Probes\t0\r\nTime Started\tSTART\r\n"
        "Time Finished\tFINISH\r\nEnd Summary\r\n"
        "\r\nBegin Genes Without Probes\r\nName\r\ng1\r\ng2\r\ng3\r\nEnd Genes Without Probes\r\n\r\n";
    EXPECT_EQ(strText, strExpected);
    EXPECT_TRUE(messages.vMessages.empty());
}

TEST(LocalTime, UsesEnglishNames) {
    // Weekday names must be English, as in "14:03:27 Tuesday, March 05, 2024". The time is
    // formatted again in the failure message so the text that failed can be seen.
    EXPECT_TRUE(std::regex_match(FormatLocalTimeNow(),
                                 std::regex("\\d\\d:\\d\\d:\\d\\d "
                                            "(Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day, [A-Z][a-z]+ \\d\\d, \\d{4}")))
        << FormatLocalTimeNow();
}

TEST_F(ReportWriterTest, ParameterLinesFollowTheStoredValues) {
    params.bAllSequences = false;
    params.iSeqFrom = 3;
    params.iSeqTo = 7;
    params.dGcMin = 0.29;  // 0.29 * 100 lies just below 29
    const std::string strText = WriteAll();
    EXPECT_NE(strText.find("\r\nDesign probes for sequences\tfrom\t3\tto\t7\r\n"), std::string::npos);
    // The report prints 28 for a stored 0.29, because it drops the fraction of 28.999.... The
    // settings form shows the same share as 29.
    EXPECT_NE(strText.find("\r\nPercentage of GC content\tfrom\t28\tto\t80\r\n"), std::string::npos);
}

TEST_F(ReportWriterTest, SelectedProbesPrintAsRowsEndingInTabLineFeed) {
    // Has 23 G out of 50 bases, which gives the GC% of 46 expected in the row.
    const std::string strProbe = std::string(23, 'G') + std::string(27, 'A');
    vGenes = {MakeGene(strProbe + "TTTT", "target"), MakeGene("ACGT", "other")};
    result.vbyProbeFlags = {1, 0};
    ProbeRecord probe;
    probe.iGene = 0;
    probe.iStart = 0;
    probe.iMisMatch = 11;
    probe.dFreeEnergy = -12.3;
    probe.dTm = 79.9;
    probe.iAvgDev = 4;
    probe.iContigMatch = 12;
    ProbeRecord dropped = probe;
    // A probe that is not selected must be left out of the rows and the counts, so N Probes stays
    // 1.
    dropped.bSelected = 0;
    result.vProbes = {probe, dropped};
    const std::string strText = WriteAll();
    // Start is printed one-based (iStart 0 gives 1), and free energy with two decimals. Tm 79.9 is
    // printed as 79. The similarity 0.78 equals (50 − 11) / 50 for iMisMatch 11. The row ends in a
    // tab and a bare LF, unlike the CRLF lines around it.
    const std::string strRow = "target\t1\t50\t0.78\t-12.30\t4\t46\t79\t12\t" + strProbe + "\t\n";
    EXPECT_NE(strText.find("Sequence\r\n" + strRow + "End Unique Probes\r\n"), std::string::npos) << strText;
    EXPECT_NE(strText.find(
                  "N Genes with Unique Probes\t1\r\nN Genes with Probes\t1\r\nN Probes\t1\r\nN Unique Probes\t1\r\n"),
              std::string::npos);
    // "other" has flag 0, so it is the only gene listed as having no probes.
    EXPECT_NE(strText.find("Begin Genes Without Probes\r\nName\r\nother\r\nEnd"), std::string::npos);
}

TEST_F(ReportWriterTest, NoGeneWithoutProbesLeavesTheSectionEmpty) {
    vGenes = {MakeGene("ACGT", "g")};
    result.vbyProbeFlags = {1};
    const std::string strText = WriteAll();
    // With every gene flagged, the section has only its begin and end lines, with no "Name"
    // header.
    EXPECT_NE(strText.find("\r\nBegin Genes Without Probes\r\nEnd Genes Without Probes\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
