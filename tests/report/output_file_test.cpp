#include "report/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

bool Put(const std::string& strPath, const std::string& strText, OutputFile& file) {
    if (!file.Open(strPath)) return false;
    file.Write(strText);
    return file.Commit();
}

// What a descriptor holds for reading now, without waiting for more.
std::string ReadAvailable(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string str;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) str.append(buffer, static_cast<std::size_t>(n));
    return str;
}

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

// The link stays a link and the file it leads to gets the text, replaced as a whole beside it.
TEST(OutputFile, SymbolicLinksAreFollowedAndStay) {
    struct Case {
        const char* pszName;
        std::vector<std::pair<std::string, std::string>> vLinks;  // link, what it names
        std::string strTarget;                                     // where the text lands
        bool bTargetExists;
    } const cases[] = {
        {"a link to a file beside it", {{"out.link", "report.out"}}, "report.out", true},
        {"a link to a link", {{"out.link", "mid.link"}, {"mid.link", "report.out"}}, "report.out", true},
        {"a link into another folder", {{"out.link", "../other/report.out"}}, "../other/report.out", true},
        {"a link to a file still to be made", {{"out.link", "new.out"}}, "new.out", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        testing::ScratchDir dir;
        fs::create_directory(dir.Path() / "work");
        fs::create_directory(dir.Path() / "other");
        const fs::path target = dir.Path() / "work" / c.strTarget;
        if (c.bTargetExists) testing::WriteFile(target, "older");
        for (const auto& [strLink, strNamed] : c.vLinks) fs::create_symlink(strNamed, dir.Path() / "work" / strLink);
        const std::set<std::string> work = Names(dir.Path() / "work"), other = Names(dir.Path() / "other");

        OutputFile file;
        ASSERT_TRUE(Put(dir.File("work/out.link"), "new", file)) << file.Error();
        EXPECT_EQ(ReadFile(target), "new");
        for (const auto& [strLink, strNamed] : c.vLinks)
            EXPECT_EQ(fs::read_symlink(dir.Path() / "work" / strLink), strNamed);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        std::set<std::string> expected = work;
        if (!c.bTargetExists) expected.insert(c.strTarget);
        EXPECT_EQ(Names(dir.Path() / "work"), expected);
        EXPECT_EQ(Names(dir.Path() / "other"), other);
    }
}

// Renaming over a hard-linked file makes a new file: the other name keeps the older text, as
// with other tools that replace files whole.
TEST(OutputFile, AHardLinkKeepsTheOlderText) {
    testing::ScratchDir dir;
    dir.Write("report.out", "older");
    fs::create_hard_link(dir.File("report.out"), dir.File("other.out"));
    OutputFile file;
    ASSERT_TRUE(Put(dir.File("report.out"), "new", file)) << file.Error();
    EXPECT_EQ(ReadFile(dir.File("report.out")), "new");
    EXPECT_EQ(ReadFile(dir.File("other.out")), "older");
}

TEST(OutputFile, RefusesAFolderAndALinkToOne) {
    testing::ScratchDir dir;
    fs::create_directory(dir.Path() / "folder");
    fs::create_symlink("folder", dir.Path() / "folder.link");
    for (const char* pszName : {"folder", "folder.link"}) {
        OutputFile file;
        EXPECT_FALSE(file.Open(dir.File(pszName)));
        EXPECT_EQ(file.Error(), "cannot write " + dir.File(pszName) + ": Is a directory");
    }
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"folder", "folder.link"}));
}

// An existing file that is not regular: what reads it gets the text when the output is
// committed, it stays what it was, and no temporary file appears beside it.
class NotRegularFile {
public:
    virtual ~NotRegularFile() = default;
    virtual std::string Path() const = 0;
    virtual std::string Received() = 0;
};

class Fifo : public NotRegularFile {
public:
    explicit Fifo(const std::string& strPath) : m_strPath(strPath) {
        ::mkfifo(strPath.c_str(), 0600);
        m_iReader = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK);  // so that the writer need not wait
    }
    ~Fifo() override { ::close(m_iReader); }
    std::string Path() const override { return m_strPath; }
    std::string Received() override { return ReadAvailable(m_iReader); }

private:
    std::string m_strPath;
    int m_iReader = -1;
};

// A pipe named as this process's descriptor, as /dev/stdout names standard output; strLink,
// where given, is a symbolic link to it, as /dev/stdout is.
class DescriptorLink : public NotRegularFile {
public:
    explicit DescriptorLink(const std::string& strLink = {}) : m_strLink(strLink) {
        if (::pipe(m_aiPipe) != 0) m_aiPipe[0] = m_aiPipe[1] = -1;
        if (!strLink.empty()) fs::create_symlink(Named(), strLink);
    }
    ~DescriptorLink() override {
        ::close(m_aiPipe[0]);
        ::close(m_aiPipe[1]);
    }
    std::string Path() const override { return m_strLink.empty() ? Named() : m_strLink; }
    std::string Received() override { return ReadAvailable(m_aiPipe[0]); }

private:
    std::string Named() const { return "/proc/self/fd/" + std::to_string(m_aiPipe[1]); }
    std::string m_strLink;
    int m_aiPipe[2] = {-1, -1};
};

class ListeningSocket : public NotRegularFile {
public:
    explicit ListeningSocket(const std::string& strPath) : m_strPath(strPath) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, strPath.c_str(), sizeof address.sun_path - 1);
        m_iSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::bind(m_iSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(m_iSocket, 1);
    }
    ~ListeningSocket() override { ::close(m_iSocket); }
    std::string Path() const override { return m_strPath; }
    std::string Received() override {
        ::fcntl(m_iSocket, F_SETFL, O_NONBLOCK);
        const int fd = ::accept(m_iSocket, nullptr, nullptr);
        if (fd < 0) return {};
        std::string str = ReadAvailable(fd);
        ::close(fd);
        return str;
    }

private:
    std::string m_strPath;
    int m_iSocket = -1;
};

TEST(OutputFile, ExistingFilesThatAreNotRegularAreWrittenStraightInto) {
    const std::function<std::unique_ptr<NotRegularFile>(const testing::ScratchDir&)> cases[] = {
        [](const testing::ScratchDir& dir) { return std::make_unique<Fifo>(dir.File("fifo")); },
        [](const testing::ScratchDir&) { return std::make_unique<DescriptorLink>(); },
        [](const testing::ScratchDir& dir) { return std::make_unique<DescriptorLink>(dir.File("stdout")); },
        [](const testing::ScratchDir& dir) { return std::make_unique<ListeningSocket>(dir.File("socket")); },
    };
    for (const auto& make : cases) {
        testing::ScratchDir dir;
        const std::unique_ptr<NotRegularFile> pFile = make(dir);
        SCOPED_TRACE(pFile->Path());
        const std::set<std::string> before = Names(dir.Path());
        const fs::file_type type = fs::status(pFile->Path()).type();

        OutputFile file;
        ASSERT_TRUE(file.Open(pFile->Path())) << file.Error();
        file.Write("probes\n");
        ASSERT_TRUE(file.Finish());
        EXPECT_EQ(Names(dir.Path()), before) << "no temporary file";
        ASSERT_TRUE(file.Commit()) << file.Error();
        EXPECT_EQ(pFile->Received(), "probes\n");
        EXPECT_EQ(fs::status(pFile->Path()).type(), type);
        EXPECT_EQ(Names(dir.Path()), before);
    }
}

// A discarded output sends nothing: the reader of a FIFO sees its end and no text.
TEST(OutputFile, DiscardedOutputSendsNothingToAFifo) {
    testing::ScratchDir dir;
    Fifo fifo(dir.File("fifo"));
    OutputFile file;
    ASSERT_TRUE(file.Open(fifo.Path()));
    file.Write("half a report");
    file.Discard();
    EXPECT_EQ(fifo.Received(), "");
}

// A descriptor of this process is shared, so a file behind it is written where its writes stand,
// not replaced.
TEST(OutputFile, AnOwnDescriptorOfAFileIsWrittenAtItsPlace) {
    testing::ScratchDir dir;
    const int fd = ::open(dir.File("log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_EQ(::write(fd, "earlier\n", 8), 8);
    OutputFile file;
    ASSERT_TRUE(Put("/proc/self/fd/" + std::to_string(fd), "probes\n", file)) << file.Error();
    ::close(fd);
    EXPECT_EQ(ReadFile(dir.File("log")), "earlier\nprobes\n");
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"log"});
}

// Device nodes made in the scratch folder with the numbers of the null and the full device.
TEST(OutputFile, DeviceNodesAreWrittenStraightIntoAndTheirErrorsReported) {
    testing::ScratchDir dir;
    if (::geteuid() != 0 || ::mknod(dir.File("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
        ::mknod(dir.File("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
        GTEST_SKIP() << "making device nodes needs root";
    OutputFile file;
    EXPECT_TRUE(Put(dir.File("null"), "probes", file)) << file.Error();
    EXPECT_FALSE(Put(dir.File("full"), "probes", file));
    EXPECT_EQ(file.Error(), "cannot write " + dir.File("full") + ": No space left on device");
    EXPECT_TRUE(fs::is_character_file(dir.File("null")));
    EXPECT_TRUE(fs::is_character_file(dir.File("full")));
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"full", "null"}));
}

}  // namespace
}  // namespace kestrel
