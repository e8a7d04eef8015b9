/*
 * Tests RunJob, the design job, against a host that records its messages. A whole run must write
 * every requested output, and its report must match the one from RunDesign on a CKestrelDoc. A bad
 * output path must stop the job early. Two shard runs must merge into the whole run's report
 * unless the host reports a contradiction. The fixture writes five random 300-base genes from a
 * fixed seed, so every run sees the same input.
 */
#include "design/design_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "design/kestrel_doc.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"
#include "tests/support/report_text.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordingObserver;
using testing::WithoutClockLines;

// Keeps what a job tells its host; a merge is refused when bContradict says so.
class RecordingHost : public IJobHost {
public:
    void ShowMessage(const std::string& strText) override { vMessages.push_back(strText); }
    void Warn(const std::string& strText) override { vWarnings.push_back(strText); }
    std::unique_ptr<IDesignObserver> MakeObserver(const CKestrelDoc&) override {
        return std::make_unique<RecordingObserver>();
    }
    std::optional<std::string> Contradiction(const DesignParameters&, const std::string& strShard) override {
        // A message comes back only when bContradict is set, and it names the shard so the test
        // can see which shard was blamed.
        if (!bContradict) return std::nullopt;
        return "--probe-length 40, there 50: contradicts " + strShard;
    }

    bool bContradict = false;
    std::vector<std::string> vMessages;
    std::vector<std::string> vWarnings;
};

class DesignJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed 11 gives the same genes on every run, so reports from separate runs can
        // be compared.
        std::mt19937 rng(11);
        std::string strGenes;
        for (int g = 0; g < 5; ++g) strGenes += ">g" + std::to_string(g) + "\n" + testing::RandomBases(rng, 300) + "\n";
        request.strGenePath = dir.Write("genes.fa", strGenes);
        request.params.iProbeLength = 40;
        request.iThreads = 2;
    }

    std::size_t FileCount() const {
        // Counts the entries in the scratch directory, showing how many outputs a job left behind.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
    }

    testing::ScratchDir dir;
    DesignRequest request;
    RecordingHost host;
};

TEST_F(DesignJobTest, WholeRunWritesEveryOutputOfTheDocumentsDesign) {
    request.strFastaPath = dir.File("p.fa");
    request.strGeneSummaryPath = dir.File("s.tsv");
    request.strCandidatesPath = dir.File("c.tsv");
    const JobOutcome outcome = RunJob(request, host);
    ASSERT_EQ(outcome.status, JobStatus::Done) << ::testing::PrintToString(host.vMessages);
    EXPECT_TRUE(outcome.strDone.starts_with("Probes designed. Report: " + request.strGenePath + ".out\nN Genes\t5\n"));
    // Five files: the genes, the .out report, and the three requested outputs.
    EXPECT_EQ(FileCount(), 5u);

    // The same design run by the desktop program's route.
    testing::RecordingMessages messages;
    CKestrelDoc doc(messages);
    ASSERT_TRUE(doc.OnOpenDocument(request.strGenePath));
    doc.params = request.params;
    // The job's report is read before RunDesign overwrites the same path, and clock lines are
    // dropped because timings differ between runs.
    const std::string strJobReport = WithoutClockLines(ReadFile(request.strGenePath + ".out"));
    RecordingObserver observer;
    ASSERT_EQ(RunDesign(doc, observer), DesignOutcome::Designed);
    EXPECT_EQ(WithoutClockLines(ReadFile(request.strGenePath + ".out")), strJobReport);
    // 40 is the probe length set in SetUp.
    EXPECT_EQ(ReadFile(request.strFastaPath),
              SelectedProbesFasta(doc.vGenes, doc.result.vProbes, 40, ProbeStrand::Sense));
}

TEST_F(DesignJobTest, FailedOutputEndsBeforeAnyWorkAndWritesNothing) {
    request.strFastaPath = dir.File("missing/p.fa");
    EXPECT_EQ(RunJob(request, host).status, JobStatus::Failed);
    EXPECT_EQ(host.vMessages, std::vector<std::string>{"cannot create " + request.strFastaPath + ": No such file or directory"});
    // Only genes.fa remains, so not even the .out report was started.
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(DesignJobTest, ShardsMergeIntoTheWholeRunsReportUnlessAnOptionContradictsThem) {
    ASSERT_EQ(RunJob(request, host).status, JobStatus::Done);
    const std::string strWhole = WithoutClockLines(ReadFile(request.strGenePath + ".out"));
    // The merge copies the request, so it names the same genes and parameters as the shards.
    DesignRequest merge = request;
    merge.bMerge = true;
    for (int k = 1; k <= 2; ++k) {
        DesignRequest shard = request;
        // Shard k of 2.
        shard.shard = {k, 2};
        shard.strShardOutputPath = dir.File(std::to_string(k) + ".shard");
        ASSERT_EQ(RunJob(shard, host).status, JobStatus::Done);
        merge.vShardPaths.push_back(shard.strShardOutputPath);
    }
    merge.strOutputPath = dir.File("merged.out");
    ASSERT_EQ(RunJob(merge, host).status, JobStatus::Done) << ::testing::PrintToString(host.vMessages);
    EXPECT_EQ(WithoutClockLines(ReadFile(merge.strOutputPath)), strWhole);

    // Removing the merged report first means the later exists check proves that the refused merge
    // wrote nothing.
    fs::remove(merge.strOutputPath);
    host.bContradict = true;
    EXPECT_EQ(RunJob(merge, host).status, JobStatus::Refused);
    // The message names the first shard path, so the merge is refused at the first shard that
    // contradicts.
    EXPECT_EQ(host.vMessages.back(), "--probe-length 40, there 50: contradicts " + merge.vShardPaths.front());
    EXPECT_FALSE(fs::exists(merge.strOutputPath));
}

}  // namespace
}  // namespace kestrel
