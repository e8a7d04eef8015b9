/*
 * Tests the warnings InputWarnings gives for a gene file and its design parameters, and the reason
 * NoGenesReason gives for a file without genes. Each case writes a text to a scratch folder, reads
 * it back with ReadGeneFile and applies an optional change to the default DesignParameters. Only
 * the first warning is compared. Messages about the content begin with the file's path and the
 * first line involved. Those about the parameters carry a FILE placeholder that the loop fills
 * with the path.
 */
#include "input/input_warnings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input/gene_file.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

// Fifty bases is the default probe length that the short-gene message quotes, so a gene made of
// kProbe is just long enough to have probes.
const std::string kProbe(50, 'A');

TEST(InputWarnings, EachNamesTheFileTheFirstLineAndTheCount) {
    struct Case {
        const char* pszWhat;
        std::string strText;
        // Left empty, the change does nothing and the parameters keep their defaults.
        std::function<void(DesignParameters&)> change;
        std::string strWarning;  // the first one; ", line" is preceded by the file's path
    } const cases[] = {
        {"odd characters",
         ">a\n" + kProbe + "RYU-\n",
         {},
         ", line 2: 4 sequence characters other than A, C, G, T and N (first 'R'), read as N"},
        {"duplicate name",
         ">a\n" + kProbe + "\n>a\n" + kProbe + "\n",
         {},
         ", line 3: 1 gene named like an earlier one (first \"a\", as on line 1): the report cannot tell their "
         "probes apart"},
        {"empty name", "> described\n" + kProbe + "\n", {}, ", line 1: 1 gene without a name"},
        {"short genes",
         ">a\nACGT\n>b\n\n",
         {},
         ", line 1: 2 genes shorter than the probe length 50, so without probes"},
        {"old Mac line ends", ">a\r" + kProbe + "\r", [](DesignParameters& p) { p.iProbeLength = 8; },
         ", line 1: carriage returns but no line feeds (old Mac line ends): the whole file reads as one line"},
        {"sequence range beyond the genes", ">a\n" + kProbe + "\n",
         [](DesignParameters& p) {
             // Genes 2 to 5 are asked for in a one-gene file, so the range selects nothing.
             p.bAllSequences = false;
             p.iSeqFrom = 2;
             p.iSeqTo = 5;
         },
         "the sequence range 2 to 5 holds no gene of FILE, which has 1 gene"},
        {"reversed Tm range", ">a\n" + kProbe + "\n",
         [](DesignParameters& p) {
             // Both Tm cases turn bTmBestInRange off before setting the bounds. Here 80 above 70.5
             // makes the range reversed.
             p.bTmBestInRange = false;
             p.dTmFrom = 80;
             p.dTmTo = 70.5;
         },
         "the Tm range 80 to 70.5 is reversed: no probe can pass it"},
        {"empty Tm range", ">a\n" + kProbe + "\n",
         [](DesignParameters& p) {
             p.bTmBestInRange = false;
             p.dTmFrom = p.dTmTo = 75;
         },
         "the Tm range 75 to 75 is empty: only probes of exactly that Tm pass it"},
    };
    testing::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const std::string strPath = dir.Write("genes.fa", c.strText);
        const GeneFile file = ReadGeneFile(strPath);
        // Every text, even one with odd content, must still read, because these warnings concern
        // content and not a failed read.
        ASSERT_EQ(file.status, GeneFileStatus::Read);
        DesignParameters params;
        if (c.change) c.change(params);
        std::string strExpected = c.strWarning;
        // FILE marks where a parameter message names the file. It is replaced by the scratch path,
        // four characters long.
        if (const std::size_t i = strExpected.find("FILE"); i != std::string::npos) strExpected.replace(i, 4, strPath);
        // Content messages are written from ", line" on, and get the path put in front of them.
        if (strExpected.starts_with(",")) strExpected = strPath + strExpected;
        // The path, genes, notes and parameters go in one braced argument.
        const std::vector<std::string> vWarnings = InputWarnings({strPath, file.text.vGenes, file.text.notes, params});
        ASSERT_FALSE(vWarnings.empty());
        EXPECT_EQ(vWarnings.front(), strExpected);
    }
}

TEST(InputWarnings, NoneForACleanFileAndAReasonForAFileWithoutGenes) {
    testing::ScratchDir dir;
    const DesignParameters params;
    const auto warningsOf = [&](const std::string& strPath) {
        const GeneFile file = ReadGeneFile(strPath);
        return std::make_pair(InputWarnings({strPath, file.text.vGenes, file.text.notes, params}),
                              NoGenesReason({strPath, file.text.vGenes, file.text.notes, params}));
    };
    // A clean file gives no warning even with CRLF line ends, a description after the name and
    // lower-case acgtn bases.
    EXPECT_TRUE(warningsOf(dir.Write("genes.fa", ">a d\r\n" + kProbe + "acgtn\r\n>b\n" + kProbe + "\n")).first.empty());
    // NoGenesReason tells an empty file apart from one that has text but no line starting with
    // '>'.
    EXPECT_EQ(warningsOf(dir.Write("empty.fa", "")).second, dir.File("empty.fa") + " is empty");
    EXPECT_EQ(warningsOf(dir.Write("text.fa", "ACGT\n")).second,
              "no line of " + dir.File("text.fa") + " starts with '>', which begins each gene");
}

}  // namespace
}  // namespace kestrel
