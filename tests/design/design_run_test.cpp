#include "design/design_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "design/kestrel_doc.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"
#include "tests/support/report_text.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

using testing::RandomBases;
using testing::ReadFile;
using testing::RecordingMessages;
using testing::RecordingObserver;
using testing::WithoutClockLines;

// A family of genes: a random ancestor, copies with a few point changes, and unrelated genes.
std::string MakeGeneFile() {
    std::mt19937 rng(7);
    std::ostringstream out;
    const std::string strAncestor = RandomBases(rng, 400);
    for (int i = 0; i < 6; ++i) {
        std::string strSeq = i < 3 ? strAncestor : RandomBases(rng, 300 + 50 * i);
        for (int k = 0; i < 3 && k < 12 * i; ++k) strSeq[rng() % strSeq.size()] = "ACGT"[rng() % 4];
        out << ">gene" << i << " test gene\n" << strSeq << "\n";
    }
    return out.str();
}

class DesignRunTest : public ::testing::Test {
protected:
    void SetUp() override { dir.Write("genes.fa", MakeGeneFile()); }

    std::string GenePath() const { return dir.File("genes.fa"); }
    std::string ReportPath() const { return GenePath() + ".out"; }

    std::string Design(CKestrelDoc& doc, RecordingObserver& observer, int iThreads) {
        DesignRunOptions options;
        options.iThreads = iThreads;
        EXPECT_EQ(RunDesign(doc, observer, options), DesignOutcome::Designed);
        return ReadFile(ReportPath());
    }

    testing::ScratchDir dir;
    RecordingMessages messages;
};

TEST_F(DesignRunTest, NoGenesShowsTheMessageAndWritesNothing) {
    CKestrelDoc doc(messages);
    RecordingObserver observer;
    EXPECT_EQ(RunDesign(doc, observer), DesignOutcome::NoGenes);
    EXPECT_EQ(messages.vMessages, std::vector<std::string>{"No Valid Gene File Loaded."});
    EXPECT_TRUE(observer.vProgress.empty());
}

TEST_F(DesignRunTest, ProgressAndTraceFollowTheRunOrder) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    RecordingObserver observer;
    Design(doc, observer, 1);
    EXPECT_EQ(observer.vProgress, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_GE(observer.vTrace.size(), 6u);
    for (int g = 0; g < 6; ++g) EXPECT_EQ(observer.vTrace[g], "G1=" + std::to_string(g));
    EXPECT_EQ(doc.iCurrentGene, 7);
    EXPECT_TRUE(messages.vMessages.empty());
    EXPECT_FALSE(doc.result.vProbes.empty());
}

TEST_F(DesignRunTest, ReportDoesNotDependOnThreadsOrOnRepetition) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    RecordingObserver observer;
    const std::string strSingle = WithoutClockLines(Design(doc, observer, 1));
    EXPECT_EQ(WithoutClockLines(Design(doc, observer, 4)), strSingle);
    EXPECT_EQ(WithoutClockLines(Design(doc, observer, 4)), strSingle);
    EXPECT_NE(strSingle.find("\t\n"), std::string::npos) << "expected probe rows";
}

TEST_F(DesignRunTest, EmptyRangeStillWritesACompleteReport) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    doc.params.bAllSequences = false;
    RecordingObserver observer;
    const std::string strReport = Design(doc, observer, 1);
    EXPECT_EQ(observer.vProgress, (std::vector<int>{6, 7}));
    EXPECT_NE(strReport.find("Sequence\r\nEnd Unique Probes\r\n"), std::string::npos);
    EXPECT_NE(strReport.find("Name\r\ngene0\r\ngene1\r\ngene2\r\ngene3\r\ngene4\r\ngene5\r\nEnd Genes"),
              std::string::npos);
}

TEST_F(DesignRunTest, UnwritableReportStopsBeforeAnyPhase) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    RecordingObserver observer;
    DesignRunOptions options;
    options.strReportPath = (dir.Path() / "missing" / "genes.fa.out").string();
    EXPECT_EQ(RunDesign(doc, observer, options), DesignOutcome::OutputFailed);
    EXPECT_EQ(messages.vMessages,
              (std::vector<std::string>{"Please close file" + options.strReportPath + " and try again.",
                                        "Output File Creation Failed."}));
    EXPECT_TRUE(observer.vProgress.empty());
    EXPECT_TRUE(doc.result.vProbes.empty());
}

}  // namespace
}  // namespace kestrel
