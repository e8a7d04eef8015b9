#include "report/output_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

// The id of a process that has ended, as one killed by SIGKILL in the middle of a run.
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) std::_Exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(OutputFile, OpeningRemovesTheTemporaryFilesOfEndedRunsOnly) {
    testing::ScratchDir dir;
    const std::string strDead = std::to_string(EndedProcess());
    const std::string strAlive = std::to_string(::getppid());
    const std::set<std::string> kept = {"genes.fa.out.part-" + strAlive + "-0",  // a run still going
                                        "other.out.part-" + strDead + "-0",      // another output's
                                        "genes.fa.out.part-" + strDead, "genes.fa.out.part-x-0"};
    for (const std::string& strName : kept) dir.Write(strName, "kept");
    dir.Write("genes.fa.out.part-" + strDead + "-0", "stale");
    dir.Write("genes.fa.out.part-" + strDead + "-3", "stale");

    OutputFile file;
    ASSERT_TRUE(file.Open(dir.File("genes.fa.out")));
    file.Write("report");
    ASSERT_TRUE(file.Commit());

    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left.insert(entry.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert("genes.fa.out");
    EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace kestrel
