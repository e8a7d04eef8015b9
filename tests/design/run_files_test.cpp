#include "design/run_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "design/design_job.h"
#include "tests/support/genes.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

constexpr RunFile kEveryOutput[] = {RunFile::Report, RunFile::Fasta, RunFile::Candidates,
                                    RunFile::GeneSummary, RunFile::Html, RunFile::Shard};

class RunFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::chdir(dir.Path().c_str());
        fs::create_directory("sub");
        dir.Write("genes.fa", ">g\nACGT\n");
        fs::create_symlink("genes.fa", "link.fa");
    }
    void TearDown() override { ::chdir(strOldDir.c_str()); }

    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Every output of the table in the folder, each with an older text of its own.
    RunFiles EveryOutputWithOlderFiles() {
        RunFiles files;
        for (RunFile kind : kEveryOutput) {
            const std::string strName = "out" + std::to_string(static_cast<int>(kind));
            dir.Write(strName, "older " + strName);
            files.AddOutput(kind, "--" + strName, dir.File(strName));
        }
        return files;
    }

    const std::string strOldDir = fs::current_path().string();
    testing::ScratchDir dir;
};

TEST_F(RunFilesTest, OneCheckRefusesAnOutputThatIsAnInputOrAnotherOutput) {
    const auto request = [](std::string strGenes, std::vector<std::pair<std::string DesignRequest::*, std::string>> vSet,
                            std::vector<std::string> vShards = {}) {
        DesignRequest r;
        r.strGenePath = std::move(strGenes);
        for (auto& [pPath, strPath] : vSet) r.*pPath = strPath;
        r.bMerge = !vShards.empty();
        r.vShardPaths = std::move(vShards);
        return r;
    };
    struct Case {
        DesignRequest request;
        const char* pszError;
    } const cases[] = {
        {request("genes.fa", {{&DesignRequest::strOutputPath, "genes.fa"}}), "--output genes.fa is the gene file genes.fa"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "./genes.fa"}}),
         "--fasta ./genes.fa is the gene file genes.fa"},
        {request("genes.fa", {{&DesignRequest::strCandidatesPath, "sub/../genes.fa"}}),
         "--candidates sub/../genes.fa is the gene file genes.fa"},
        {request("link.fa", {{&DesignRequest::strGeneSummaryPath, "genes.fa"}}),
         "--gene-summary genes.fa is the gene file link.fa"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "genes.fa.out"}}),
         "--fasta genes.fa.out is the same file as the report genes.fa.out"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "new.fa"}, {&DesignRequest::strCandidatesPath, "./new.fa"}}),
         "--candidates ./new.fa is the same file as --fasta new.fa"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "-"}, {&DesignRequest::strGeneSummaryPath, "-"}}),
         "--gene-summary - is the same file as --fasta -"},
        {request("genes.fa", {{&DesignRequest::strOutputPath, "sub/../a.shard"}}, {"a.shard", "b.shard"}),
         "--output sub/../a.shard is the shard file a.shard"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "new.fa"}}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszError ? c.pszError : "no clash");
        EXPECT_EQ(RequestError(c.request), c.pszError ? std::optional<std::string>(c.pszError) : std::nullopt);
    }
    // The desktop program's export goes through the same check.
    EXPECT_EQ(ExportClash("./genes.fa", "genes.fa", "genes.fa.out"), "--fasta ./genes.fa is the gene file genes.fa");
    EXPECT_EQ(ExportClash("sub/../genes.fa.out", "link.fa", "genes.fa.out"),
              "--fasta sub/../genes.fa.out is the same file as the report genes.fa.out");
    EXPECT_EQ(ExportClash("link.fa", "genes.fa", "genes.fa.out"), "--fasta link.fa is the gene file genes.fa");
    EXPECT_EQ(ExportClash("probes.fa", "genes.fa", "genes.fa.out"), std::nullopt);
}

TEST_F(RunFilesTest, OutputsAppearTogetherOnlyWhenCommitted) {
    RunFiles files = EveryOutputWithOlderFiles();
    ASSERT_TRUE(files.Open());
    for (RunFile kind : kEveryOutput) files.Put(kind, "new " + files.Path(kind));
    EXPECT_EQ(Files().size(), 3u + 6u + 6u) << "one temporary file beside each output";
    for (RunFile kind : kEveryOutput) EXPECT_EQ(ReadFile(files.Path(kind)), "older " + fs::path(files.Path(kind)).filename().string());
    ASSERT_TRUE(files.Commit());
    for (RunFile kind : kEveryOutput) EXPECT_EQ(ReadFile(files.Path(kind)), "new " + files.Path(kind));
    EXPECT_EQ(Files().size(), 3u + 6u);
}

TEST_F(RunFilesTest, DiscardedRunLeavesEveryOlderFileAndNoTemporaryFile) {
    const std::set<std::string> before = Files();
    {
        RunFiles files = EveryOutputWithOlderFiles();
        ASSERT_TRUE(files.Open());
        files.Put(RunFile::Report, "half a report");
    }  // the run ends here, as on an error or a stop
    EXPECT_EQ(Files().size(), before.size() + 6u);
    EXPECT_EQ(ReadFile(dir.File("out0")), "older out0");
}

TEST_F(RunFilesTest, FailedOpenNamesTheFileAndLeavesNothing) {
    const std::set<std::string> before = Files();
    RunFiles files;
    files.AddOutput(RunFile::Report, "the report", dir.File("report.out"));
    files.AddOutput(RunFile::Fasta, "--fasta", dir.File("missing/p.fa"));
    EXPECT_FALSE(files.Open());
    EXPECT_EQ(files.Error(), "cannot create " + dir.File("missing/p.fa") + ": No such file or directory");
    EXPECT_EQ(files.Failed(), RunFile::Fasta);
    EXPECT_EQ(Files(), before);
}

// A file-size limit stops the writes of each output in turn (the others stay small): the commit
// fails naming that output, no output changes and no temporary file stays. Run in a child, as the
// limit holds for the whole process.
TEST_F(RunFilesTest, FileSizeLimitFailsTheCommitAndChangesNoOutput) {
    for (RunFile big : kEveryOutput) {
        SCOPED_TRACE(static_cast<int>(big));
        RunFiles files = EveryOutputWithOlderFiles();
        const std::set<std::string> before = Files();
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            bool bExpected = files.Open();
            for (RunFile kind : kEveryOutput) files.Put(kind, std::string(kind == big ? 10000 : 100, 'x'));
            bExpected = bExpected && !files.Commit() && files.Failed() == big &&
                        files.Error() == "cannot write " + files.Path(big) + ": File too large";
            std::_Exit(bExpected ? 0 : 1);
        }
        int iStatus = 0;
        ::waitpid(pid, &iStatus, 0);
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
        EXPECT_EQ(Files(), before);
        for (RunFile kind : kEveryOutput)
            EXPECT_EQ(ReadFile(files.Path(kind)), "older " + fs::path(files.Path(kind)).filename().string());
    }
}

// A tmpfs of one page that fills up: only where the tests may mount (root, as in CI).
class SmallDisk {
public:
    explicit SmallDisk(const std::string& strPath) : m_strPath(strPath) {
        fs::create_directory(strPath);
        m_bMounted = ::geteuid() == 0 && ::mount("tmpfs", strPath.c_str(), "tmpfs", 0, "size=4k") == 0;
    }
    ~SmallDisk() {
        if (m_bMounted) ::umount(m_strPath.c_str());
    }
    bool Mounted() const { return m_bMounted; }

private:
    std::string m_strPath;
    bool m_bMounted = false;
};

TEST_F(RunFilesTest, FullDiskFailsTheCommitAndChangesNoOutput) {
    const SmallDisk disk(dir.File("small"));
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    for (RunFile full : kEveryOutput) {
        SCOPED_TRACE(static_cast<int>(full));
        RunFiles files;
        for (RunFile kind : kEveryOutput)
            files.AddOutput(kind, "out", dir.File(kind == full ? "small/out" : "out" + std::to_string(static_cast<int>(kind))));
        testing::WriteFile(dir.File("small/out"), "older");
        ASSERT_TRUE(files.Open());
        for (RunFile kind : kEveryOutput) files.Put(kind, std::string(kind == full ? 100000 : 10, 'x'));
        EXPECT_FALSE(files.Commit());
        EXPECT_EQ(files.Error(), "cannot write " + dir.File("small/out") + ": No space left on device");
        EXPECT_EQ(ReadFile(dir.File("small/out")), "older");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("small")), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::exists(dir.File("out0")));
        EXPECT_EQ(Files(), (std::set<std::string>{"genes.fa", "link.fa", "small", "sub"}));
    }
}

}  // namespace
}  // namespace kestrel
