/*
 * Drives RunDesign end to end on a gene file written into a scratch folder, and checks what a run
 * leaves behind: its outcome, the messages and progress seen by the recording doubles, the report
 * file and the per-gene window counts. The fixture writes the same gene file before each test, and
 * Design runs a whole design with a given thread count and hands back the report text. The cases
 * cover no genes, run order, thread and repeat independence, an empty range, an unwritable report,
 * a stop request and how each filtering step accounts for the windows it drops.
 */
#include "design/design_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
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
using testing::RunSteps;
using testing::WithoutClockLines;

// A family of genes: a random ancestor, copies with a few point changes, and unrelated genes.
std::string MakeGeneFile() {
    // A fixed seed makes the file the same on every run, so reports can be compared across runs
    // and threads.
    std::mt19937 rng(7);
    std::ostringstream out;
    const std::string strAncestor = RandomBases(rng, 400);
    for (int i = 0; i < 6; ++i) {
        // Genes 0 to 2 start as the 400-base ancestor; genes 3 to 5 are unrelated, of 450, 500 and
        // 550 bases.
        std::string strSeq = i < 3 ? strAncestor : RandomBases(rng, 300 + 50 * i);
        // Gene i takes 12 * i random point changes (0, 12 and 24 for the copies). The i < 3 in the
        // loop condition skips the unrelated genes. A change may draw the base already there, so
        // these are upper bounds.
        for (int k = 0; i < 3 && k < 12 * i; ++k) strSeq[rng() % strSeq.size()] = "ACGT"[rng() % 4];
        out << ">gene" << i << " test gene\n" << strSeq << "\n";
    }
    return out.str();
}

class DesignRunTest : public ::testing::Test {
protected:
    void SetUp() override { dir.Write("genes.fa", MakeGeneFile()); }

    std::string GenePath() const { return dir.File("genes.fa"); }
    // RunDesign with no RunFiles given is expected to write its report beside the gene file under
    // this name.
    std::string ReportPath() const { return GenePath() + ".out"; }

    // Checks that the run ends as Designed and returns the report as written to disk. EXPECT
    // rather than ASSERT is used because gtest's ASSERT macros only compile in functions returning
    // void.
    std::string Design(CKestrelDoc& doc, RecordingObserver& observer, int iThreads) {
        DesignRunOptions options;
        options.iThreads = iThreads;
        EXPECT_EQ(RunDesign(doc, observer, options), DesignOutcome::Designed);
        return ReadFile(ReportPath());
    }

    testing::ScratchDir dir;
    RecordingMessages messages;
};

// With no file opened, the run must stop at once with one message and report no progress at all.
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
    // One thread makes the progress order deterministic, so it can be compared whole with RunSteps
    // for genes 0 to 6.
    EXPECT_EQ(observer.vProgress, RunSteps(0, 6));
    ASSERT_GE(observer.vTrace.size(), 6u);
    // The first six trace lines name the genes in file order, 0 through 5.
    for (int g = 0; g < 6; ++g) EXPECT_EQ(observer.vTrace[g], "G1=" + std::to_string(g));
    EXPECT_TRUE(messages.vMessages.empty());
    EXPECT_FALSE(doc.result.vProbes.empty());
    // The selection reports each gene's run of records as it finishes, up to all of them.
    const int nRecords = static_cast<int>(doc.result.vProbes.size());
    ASSERT_FALSE(observer.vSelectionProgress.empty());
    // Every selection report carries the full record count as its total, and the done count
    // strictly rises.
    for (std::size_t i = 0; i < observer.vSelectionProgress.size(); ++i) {
        EXPECT_EQ(observer.vSelectionProgress[i].second, nRecords);
        if (i > 0) {
            EXPECT_GT(observer.vSelectionProgress[i].first, observer.vSelectionProgress[i - 1].first);
        }
    }
    EXPECT_EQ(observer.vSelectionProgress.back().first, nRecords);
}

TEST_F(DesignRunTest, ReportDoesNotDependOnThreadsOrOnRepetition) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    RecordingObserver observer;
    // One thread, then four threads twice on the same document: equal reports show that neither
    // the threading nor a rerun on an already designed document changes the output.
    const std::string strSingle = WithoutClockLines(Design(doc, observer, 1));
    EXPECT_EQ(WithoutClockLines(Design(doc, observer, 4)), strSingle);
    EXPECT_EQ(WithoutClockLines(Design(doc, observer, 4)), strSingle);
    // Guards against the equality above passing on two reports that both lack probe rows.
    EXPECT_NE(strSingle.find("\t\n"), std::string::npos) << "expected probe rows";
}

TEST_F(DesignRunTest, EmptyRangeStillWritesACompleteReport) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    // Turning off all sequences leaves an empty gene range; the run must still succeed and write
    // every section.
    doc.params.bAllSequences = false;
    RecordingObserver observer;
    const std::string strReport = Design(doc, observer, 1);
    // An empty range reports no gene steps, as RunSteps(0, 0) gives.
    EXPECT_EQ(observer.vProgress, RunSteps(0, 0));
    // The report uses CRLF line ends; the probe section opens and closes with no rows between.
    EXPECT_NE(strReport.find("Sequence\r\nEnd Unique Probes\r\n"), std::string::npos);
    EXPECT_NE(strReport.find("Name\r\ngene0\r\ngene1\r\ngene2\r\ngene3\r\ngene4\r\ngene5\r\nEnd Genes"),
              std::string::npos);
}

TEST_F(DesignRunTest, UnwritableReportStopsBeforeAnyPhase) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    RecordingObserver observer;
    // The folder named "missing" is never created, so the report cannot be opened.
    const std::string strReportPath = (dir.Path() / "missing" / "genes.fa.out").string();
    RunFiles files;
    // Supplying RunFiles through the options replaces the default report beside the gene file.
    files.AddOutput(RunFile::Report, "the report", strReportPath);
    DesignRunOptions options;
    options.pFiles = &files;
    EXPECT_EQ(RunDesign(doc, observer, options), DesignOutcome::OutputFailed);
    EXPECT_EQ(messages.vMessages, (std::vector<std::string>{"Please close file" + strReportPath + " and try again.",
                                                            "Output File Creation Failed."}));
    // The failure text carries the system error text for the path that could not be created.
    EXPECT_EQ(doc.result.strFailure, "cannot create " + strReportPath + ": No such file or directory");
    // The output check comes before any work: no progress was reported and no probes were found.
    EXPECT_TRUE(observer.vProgress.empty());
    EXPECT_TRUE(doc.result.vProbes.empty());
}

// Asks the run to stop once the search of gene iStopAt has begun.
class StoppingObserver : public RecordingObserver {
public:
    explicit StoppingObserver(int iStopAt) : m_iStopAt(iStopAt) {}
    void OnProgress(const DesignProgress& progress) override {
        RecordingObserver::OnProgress(progress);
        // The stop is asked for only when the search of gene m_iStopAt is reported, so genes
        // before it have begun.
        if (progress == DesignProgress{DesignPhase::Searching, m_iStopAt}) m_bStop = true;
    }
    bool StopRequested() const override { return m_bStop; }

private:
    const int m_iStopAt;
    // Atomic, as StopRequested may be read by worker threads while OnProgress writes it on
    // another.
    std::atomic<bool> m_bStop = false;
};

TEST_F(DesignRunTest, StopEndsTheSearchAndLeavesTheOlderReportAsItWas) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    // An older report is put in place first so the test can see that a stopped run does not touch
    // it.
    dir.Write("genes.fa.out", "older report\r\n");
    for (const int iThreads : {1, 3}) {
        SCOPED_TRACE(iThreads);
        StoppingObserver observer(2);
        DesignRunOptions options;
        options.iThreads = iThreads;
        EXPECT_EQ(RunDesign(doc, observer, options), DesignOutcome::Stopped);
        // The bound grows with the thread count, since each worker may already have begun a gene
        // when the stop is seen.
        EXPECT_LE(observer.vProgress.size(), 3u + iThreads);
        EXPECT_NE(observer.vProgress.back().phase, DesignPhase::Done);
        EXPECT_EQ(ReadFile(ReportPath()), "older report\r\n");
        // Only genes.fa and the older genes.fa.out may remain, so no temporary output survives a
        // stop.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "a file was left behind";
        EXPECT_TRUE(messages.vMessages.empty());
    }
}

// Every window of every target is counted once, and the selected ones are the report's rows.
void ExpectCountsAddUp(const CKestrelDoc& doc) {
    const DesignResult& result = doc.result;
    // One counts entry is expected for each gene of the derived range [iFirstGene, iEndGene).
    ASSERT_EQ(static_cast<int>(result.vGeneCounts.size()), result.derived.iEndGene - result.derived.iFirstGene);
    for (const GeneWindowCounts& counts : result.vGeneCounts) {
        SCOPED_TRACE(counts.iGene);
        const int t = static_cast<int>(doc.vGenes[counts.iGene].vSeq.size());
        // Every window of the gene falls into exactly one step, so the steps add up to WindowCount
        // for its length.
        EXPECT_EQ(counts.Windows(), WindowCount(t, doc.params.iProbeLength));
        const auto nSelected = std::count_if(result.vProbes.begin(), result.vProbes.end(), [&](const ProbeRecord& r) {
            return r.iGene == counts.iGene && r.bSelected;
        });
        // The Kept step must match the gene's selected records one for one.
        EXPECT_EQ(counts[WindowStep::Kept], nSelected);
    }
}

TEST_F(DesignRunTest, WindowCountsAddUpToEachGenesWindows) {
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(GenePath()));
    RecordingObserver observer;
    // Both Tm modes run on the same document, each with at most three probes per target.
    for (const bool bBestInRange : {true, false}) {
        doc.params.bTmBestInRange = bBestInRange;
        doc.params.iMaxProbesPerTarget = 3;
        Design(doc, observer, 2);
        ExpectCountsAddUp(doc);
        int nRemovedLate = 0;
        for (const GeneWindowCounts& counts : doc.result.vGeneCounts)
            nRemovedLate += counts[WindowStep::TooClose] + counts[WindowStep::OverLimit];
        // With three probes allowed per target, the late steps must drop some windows for the test
        // to mean anything.
        EXPECT_GT(nRemovedLate, 0);
    }
}

// One gene of 300 random bases (and, where a case adds it, a second one); parameters under
// which no step removes anything unless the case turns it on.
TEST_F(DesignRunTest, EachStepCountsTheWindowsItRemoves) {
    std::mt19937 rng(5);
    std::string strGene(300, 'A');
    for (char& c : strGene) c = "ACGT"[rng() % 4];
    // A substitution every 8 bases: at most 7 edits in a window and no 16-base stretch shared.
    std::string strCopy = strGene;
    // Each changed base is flipped to a different base (A to C, anything else to A), so every
    // eighth position truly differs.
    for (std::size_t i = 4; i < strCopy.size(); i += 8) strCopy[i] = strCopy[i] == 'A' ? 'C' : 'A';
    std::string strOther(300, 'A');
    for (char& c : strOther) c = "ACGT"[rng() % 4];

    struct Case {
        const char* szName;
        std::string strSecondGene;
        std::function<void(DesignParameters&)> set;
        // Only the steps that remove windows are listed; the expected Kept count is derived from
        // them below.
        std::vector<std::pair<WindowStep, int>> vExpected;  // of gene 0; Kept gets the rest
    };
    const Case cases[] = {
        {"nothing removes a window", "", [](DesignParameters&) {}, {{WindowStep::ThreePrime, 1}}},
        {"3' limit of 100 bases",
         "",
         [](DesignParameters& p) {
             p.b3PrimeByPercent = false;
             p.iWithin3PrimeNt = 100;
         },
         {{WindowStep::ThreePrime, 200}}},
        {"a close copy",
         strCopy,
         [](DesignParameters&) {},
         {{WindowStep::ThreePrime, 1}, {WindowStep::Similarity, 250}}},
        {"an unrelated gene, free energy bound above any duplex",
         strOther,
         [](DesignParameters& p) { p.dMinFreeEnergy = 1000.0; },
         {{WindowStep::ThreePrime, 1}, {WindowStep::FreeEnergy, 250}}},
        {"a Tm range above every probe",
         "",
         [](DesignParameters& p) {
             p.bTmBestInRange = false;
             p.dTmFrom = 200.0;
             p.dTmTo = 300.0;
         },
         {{WindowStep::ThreePrime, 1}, {WindowStep::TmWindow, 250}}},
        {"five probes per target",
         "",
         [](DesignParameters& p) { p.iMaxProbesPerTarget = 5; },
         {{WindowStep::ThreePrime, 1}, {WindowStep::OverLimit, 245}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.szName);
        std::string strFile = ">g0\n" + strGene + "\n";
        // An empty second gene means the case uses gene 0 alone.
        if (!tc.strSecondGene.empty()) strFile += ">g1\n" + tc.strSecondGene + "\n";
        dir.Write("crafted.fa", strFile);
        CKestrelDoc doc(messages);
        ASSERT_TRUE(doc.OnOpenDocument(dir.File("crafted.fa")));
        DesignParameters& p = doc.params;
        // These limits are widened so that no step removes a window unless the case's own setter
        // turns it on.
        p.dMaxSingleBase = 1.0;
        p.dGcMin = 0.0;
        p.dGcMax = 1.0;
        p.iSelfRunLength = p.iSelfContigMatch = 50;
        p.bCombinedScore = false;
        p.iMaxProbeSimilarity = 100;
        p.iMaxProbesPerTarget = 1000;
        p.dTmRange = 1000.0;
        // The case setter runs after the wide limits, so it can narrow any of them again.
        tc.set(p);
        RecordingObserver observer;
        ASSERT_EQ(RunDesign(doc, observer), DesignOutcome::Designed);
        ExpectCountsAddUp(doc);
        GeneWindowCounts expected;
        // Kept starts with all 251 windows of gene 0, and each listed removal is taken from it; in
        // "five probes per target" 251 - 1 - 245 leaves 5 kept, the limit set.
        expected[WindowStep::Kept] = 251;
        for (const auto& [step, n] : tc.vExpected) {
            expected[step] = n;
            expected[WindowStep::Kept] -= n;
        }
        // The whole count array of gene 0 is compared, so a window counted under an unlisted step
        // also fails; at() throws if there are no counts.
        EXPECT_EQ(doc.result.vGeneCounts.at(0).aCount, expected.aCount);
    }
}

}  // namespace
}  // namespace kestrel
