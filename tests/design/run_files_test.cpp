/*
 * Tests RunFiles, which gathers a run's inputs and outputs, refuses clashing paths, writes each
 * output to a temporary file beside it on Open and Put, and puts all of them in place together on
 * Commit. The checks resolve relative paths, ".." and links, and also cover FIFOs and devices. The
 * failure cases show a failed open, a failed write (device, size limit, full disk) or a run
 * discarded without Commit leaving every older output as it was and no temporary file behind.
 * Tests run inside the scratch folder so that relative paths resolve there.
 */
#include "design/run_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// One of each output kind the table knows, six in all.
constexpr RunFile kEveryOutput[] = {RunFile::Report,      RunFile::Fasta, RunFile::Candidates,
                                    RunFile::GeneSummary, RunFile::Html,  RunFile::Shard};

class RunFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::chdir(dir.Path().c_str());
        fs::create_directory("sub");
        dir.Write("genes.fa", ">g\nACGT\n");
        // link.fa points at genes.fa, so a clash can be reached through the link.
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
            // Each output is named after its kind's number, and its older text names the file, so
            // a swapped file shows.
            const std::string strName = "out" + std::to_string(static_cast<int>(kind));
            dir.Write(strName, "older " + strName);
            files.AddOutput(kind, "--" + strName, dir.File(strName));
        }
        return files;
    }

    // Captured when the fixture is built, before SetUp changes folder.
    const std::string strOldDir = fs::current_path().string();
    testing::ScratchDir dir;
};

TEST_F(RunFilesTest, OneCheckRefusesAnOutputThatIsAnInputOrAnotherOutput) {
    const auto request = [](std::string strGenes,
                            std::vector<std::pair<std::string DesignRequest::*, std::string>> vSet,
                            std::vector<std::string> vShards = {}) {
        DesignRequest r;
        r.strGenePath = std::move(strGenes);
        for (auto& [pPath, strPath] : vSet) r.*pPath = strPath;
        // Shard paths are only taken as inputs in a merge, so giving shards also turns merging on.
        r.bMerge = !vShards.empty();
        r.vShardPaths = std::move(vShards);
        return r;
    };
    struct Case {
        DesignRequest request;
        const char* pszError;
    } const cases[] = {
        {request("genes.fa", {{&DesignRequest::strOutputPath, "genes.fa"}}),
         "--output genes.fa is the gene file genes.fa"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "./genes.fa"}}),
         "--fasta ./genes.fa is the gene file genes.fa"},
        {request("genes.fa", {{&DesignRequest::strCandidatesPath, "sub/../genes.fa"}}),
         "--candidates sub/../genes.fa is the gene file genes.fa"},
        {request("link.fa", {{&DesignRequest::strGeneSummaryPath, "genes.fa"}}),
         "--gene-summary genes.fa is the gene file link.fa"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "genes.fa.out"}}),
         "--fasta genes.fa.out is the same file as the report genes.fa.out"},
        {request("genes.fa",
                 {{&DesignRequest::strFastaPath, "new.fa"}, {&DesignRequest::strCandidatesPath, "./new.fa"}}),
         "--candidates ./new.fa is the same file as --fasta new.fa"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "-"}, {&DesignRequest::strGeneSummaryPath, "-"}}),
         "--gene-summary - is the same file as --fasta -"},
        {request("genes.fa", {{&DesignRequest::strOutputPath, "sub/../a.shard"}}, {"a.shard", "b.shard"}),
         "--output sub/../a.shard is the shard file a.shard"},
        {request("genes.fa", {{&DesignRequest::strFastaPath, "new.fa"}}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszError ? c.pszError : "no clash");
        // A case with no error text expects no clash.
        EXPECT_EQ(RequestError(c.request), c.pszError ? std::optional<std::string>(c.pszError) : std::nullopt);
    }
    // The desktop program's export goes through the same check.
    EXPECT_EQ(ExportClash(RunFile::Fasta, "--fasta", "./genes.fa", "genes.fa", "genes.fa.out"),
              "--fasta ./genes.fa is the gene file genes.fa");
    EXPECT_EQ(ExportClash(RunFile::Html, "--html", "sub/../genes.fa.out", "link.fa", "genes.fa.out"),
              "--html sub/../genes.fa.out is the same file as the report genes.fa.out");
    EXPECT_EQ(ExportClash(RunFile::Fasta, "--fasta", "link.fa", "genes.fa", "genes.fa.out"),
              "--fasta link.fa is the gene file genes.fa");
    // A path that is neither the gene file nor the report passes.
    EXPECT_EQ(ExportClash(RunFile::Fasta, "--fasta", "probes.fa", "genes.fa", "genes.fa.out"), std::nullopt);
}

// Through a link to a file still to be made, and on a FIFO or a device, two outputs are one file.
TEST_F(RunFilesTest, ClashHoldsThroughLinksAndOnFilesThatAreNotRegular) {
    // new.tsv does not exist yet; the link must still count as the same file as new.tsv.
    fs::create_symlink("new.tsv", "new.link");
    ::mkfifo("fifo", 0600);
    fs::create_symlink("fifo", "fifo.link");
    const auto clash = [](const std::string& strFirst, const std::string& strSecond) {
        RunFiles files;
        files.AddInput("the gene file", "genes.fa");
        files.AddOutput(RunFile::Fasta, "--fasta", strFirst);
        files.AddOutput(RunFile::GeneSummary, "--gene-summary", strSecond);
        return files.FindClash();
    };
    EXPECT_EQ(clash("new.link", "./new.tsv"), "--gene-summary ./new.tsv is the same file as --fasta new.link");
    EXPECT_EQ(clash("fifo", "fifo.link"), "--gene-summary fifo.link is the same file as --fasta fifo");
    // A link to a file still to be made and a FIFO are different files.
    EXPECT_EQ(clash("new.link", "fifo"), std::nullopt);
}

// A FIFO output gets its text at the commit, with the files, and nothing from a discarded run.
TEST_F(RunFilesTest, FifoGetsTheTextOnlyWhenCommitted) {
    ::mkfifo("fifo", 0600);
    // Nonblocking, so the open returns without a writer and a read of an empty FIFO returns at
    // once instead of waiting.
    const int iReader = ::open("fifo", O_RDONLY | O_NONBLOCK);
    const auto received = [&] {
        char buffer[64];
        const ssize_t n = ::read(iReader, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    };
    // The first pass is discarded when files goes out of scope uncommitted; the second commits.
    for (const bool bCommit : {false, true}) {
        RunFiles files = EveryOutputWithOlderFiles();
        files.AddOutput(RunFile::Fasta, "--fasta", dir.File("fifo"));
        ASSERT_TRUE(files.Open()) << files.Error();
        files.Put(RunFile::Fasta, ">probe\n");
        EXPECT_EQ(received(), "");
        if (bCommit) {
            ASSERT_TRUE(files.Commit()) << files.Error();
        }
    }
    // Only the committed run's text arrives, once.
    EXPECT_EQ(received(), ">probe\n");
    // The commit writes into the FIFO and does not replace it with a regular file.
    EXPECT_TRUE(fs::is_fifo("fifo"));
    ::close(iReader);
}

// A device node made in the scratch folder with the numbers of the full device: its write fails
// before any file is put in place, so every older output stays.
TEST_F(RunFilesTest, FailedWriteIntoADeviceChangesNoOutput) {
    if (::geteuid() != 0 || ::mknod("full", S_IFCHR | 0666, ::makedev(1, 7)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    for (RunFile device : kEveryOutput) {
        SCOPED_TRACE(static_cast<int>(device));
        RunFiles files = EveryOutputWithOlderFiles();
        files.AddOutput(device, "--out", dir.File("full"));
        const std::set<std::string> before = Files();
        ASSERT_TRUE(files.Open()) << files.Error();
        for (RunFile kind : kEveryOutput) files.Put(kind, "new");
        // The device write fails only at Commit, and Failed names the output placed on the device.
        EXPECT_FALSE(files.Commit());
        EXPECT_EQ(files.Error(), "cannot write " + dir.File("full") + ": No space left on device");
        EXPECT_EQ(files.Failed(), device);
        // The folder listing is unchanged, so no temporary file was left and no output replaced.
        EXPECT_EQ(Files(), before);
        for (RunFile kind : kEveryOutput) {
            if (kind != device) {
                EXPECT_EQ(ReadFile(files.Path(kind)), "older " + fs::path(files.Path(kind)).filename().string());
            }
        }
    }
}

TEST_F(RunFilesTest, OutputsAppearTogetherOnlyWhenCommitted) {
    RunFiles files = EveryOutputWithOlderFiles();
    ASSERT_TRUE(files.Open());
    for (RunFile kind : kEveryOutput) files.Put(kind, "new " + files.Path(kind));
    // genes.fa, link.fa and sub, six older outputs and one temporary file for each.
    EXPECT_EQ(Files().size(), 3u + 6u + 6u) << "one temporary file beside each output";
    for (RunFile kind : kEveryOutput)
        EXPECT_EQ(ReadFile(files.Path(kind)), "older " + fs::path(files.Path(kind)).filename().string());
    ASSERT_TRUE(files.Commit());
    for (RunFile kind : kEveryOutput) EXPECT_EQ(ReadFile(files.Path(kind)), "new " + files.Path(kind));
    // After Commit the temporary files are gone; only the three set-up entries and the six outputs
    // remain.
    EXPECT_EQ(Files().size(), 3u + 6u);
}

TEST_F(RunFilesTest, DiscardedRunLeavesEveryOlderFileAndNoTemporaryFile) {
    const std::set<std::string> before = Files();
    {
        RunFiles files = EveryOutputWithOlderFiles();
        ASSERT_TRUE(files.Open());
        files.Put(RunFile::Report, "half a report");
    }  // the run ends here, as on an error or a stop
    // Only the six older outputs written for this run were added; no temporary file stays.
    EXPECT_EQ(Files().size(), before.size() + 6u);
    EXPECT_EQ(ReadFile(dir.File("out0")), "older out0");
}

TEST_F(RunFilesTest, FailedOpenNamesTheFileAndLeavesNothing) {
    const std::set<std::string> before = Files();
    RunFiles files;
    files.AddOutput(RunFile::Report, "the report", dir.File("report.out"));
    files.AddOutput(RunFile::Fasta, "--fasta", dir.File("missing/p.fa"));
    EXPECT_FALSE(files.Open());
    // The report opened fine, but the missing folder fails the second output, and the error names
    // that file.
    EXPECT_EQ(files.Error(), "cannot create " + dir.File("missing/p.fa") + ": No such file or directory");
    EXPECT_EQ(files.Failed(), RunFile::Fasta);
    // The report's temporary file, already made, is removed too.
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
        // The size limit is set in a child process; the parent checks the folder once the child
        // ends.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Ignored so that a write beyond the limit fails with an error rather than the signal
            // ending the child.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            bool bExpected = files.Open();
            // Only the output under test exceeds the 4096-byte limit, at 10000 bytes; the others
            // write 100.
            for (RunFile kind : kEveryOutput) files.Put(kind, std::string(kind == big ? 10000 : 100, 'x'));
            bExpected = bExpected && !files.Commit() && files.Failed() == big &&
                        files.Error() == "cannot write " + files.Path(big) + ": File too large";
            // _Exit skips destructors and exit handlers, so the child does not tidy or change
            // anything the parent still checks.
            std::_Exit(bExpected ? 0 : 1);
        }
        int iStatus = 0;
        ::waitpid(pid, &iStatus, 0);
        // A zero exit means every check made in the child held.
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
        // Mounts only when running as root and the mount succeeds; otherwise the test is skipped.
        m_bMounted = ::geteuid() == 0 && ::mount("tmpfs", strPath.c_str(), "tmpfs", 0, "size=4k") == 0;
    }
    ~SmallDisk() {
        // Unmounts only what this object mounted.
        if (m_bMounted) ::umount(m_strPath.c_str());
    }
    bool Mounted() const { return m_bMounted; }

private:
    std::string m_strPath;
    bool m_bMounted = false;
};

TEST_F(RunFilesTest, FullDiskFailsTheCommitAndChangesNoOutput) {
    // Mounted once for the whole test; each pass puts a different output on it.
    const SmallDisk disk(dir.File("small"));
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    for (RunFile full : kEveryOutput) {
        SCOPED_TRACE(static_cast<int>(full));
        RunFiles files;
        for (RunFile kind : kEveryOutput)
            files.AddOutput(kind, "out",
                            dir.File(kind == full ? "small/out" : "out" + std::to_string(static_cast<int>(kind))));
        // The older text on the small disk is rewritten before each pass.
        testing::WriteFile(dir.File("small/out"), "older");
        ASSERT_TRUE(files.Open());
        // 100000 bytes cannot fit in the 4k tmpfs, so only that output's write fails.
        for (RunFile kind : kEveryOutput) files.Put(kind, std::string(kind == full ? 100000 : 10, 'x'));
        EXPECT_FALSE(files.Commit());
        EXPECT_EQ(files.Error(), "cannot write " + dir.File("small/out") + ": No space left on device");
        EXPECT_EQ(ReadFile(dir.File("small/out")), "older");
        // Only the older file is on the small disk: its temporary file was removed.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("small")), fs::directory_iterator()), 1);
        // The other outputs were new files, and none of them was put in place.
        EXPECT_FALSE(fs::exists(dir.File("out0")));
        EXPECT_EQ(Files(), (std::set<std::string>{"genes.fa", "link.fa", "small", "sub"}));
    }
}

}  // namespace
}  // namespace kestrel
