/*
 * Writes report outputs so that a failed or interrupted run leaves no partial file. A new or
 * regular target is written under a temporary name beside it and renamed over the target at
 * Commit; anything else is opened at once, spooled into an unnamed temporary file and copied into
 * the descriptor at Commit. Each temporary name stays in a fixed table of atomic slots from
 * creation until rename or removal, so a signal handler can unlink it through
 * RemoveUnfinishedOutputs. Open must come first; Write, then Commit or Discard, follow it.
 */
#include "report/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace kestrel {
namespace {

// The temporary paths of the open outputs, readable from a signal handler.
std::array<std::atomic<const char*>, 16> g_aTempPaths{};

// Claims the first empty slot; compare_exchange keeps two threads from taking the same slot.
void RegisterTempPath(const char* pszPath) {
    for (auto& slot : g_aTempPaths) {
        const char* pszExpected = nullptr;
        if (slot.compare_exchange_strong(pszExpected, pszPath)) return;
    }
}

// Empties only the slot that still holds this very pointer, so a path already taken by
// RemoveUnfinishedOutputs is left alone.
void UnregisterTempPath(const char* pszPath) {
    for (auto& slot : g_aTempPaths) {
        const char* pszExpected = pszPath;
        if (slot.compare_exchange_strong(pszExpected, nullptr)) return;
    }
}

constexpr char kTempMark[] = ".part-";

// For target "out.tsv" in process 4321, try 0 gives "out.tsv.part-4321-0".
std::string TempPath(const std::string& strPath, unsigned uTry) {
    return strPath + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(uTry);
}

// The process id in a temporary name "<target>.part-<pid>-<try>", or 0.
pid_t TempOwner(const std::string& strName, const std::string& strPrefix) {
    // For prefix "out.tsv.part-", the name "out.tsv.part-1234-0" yields 1234, while
    // "out.tsv.part-12-a" or "out.tsv.part-5" yields 0.
    if (!strName.starts_with(strPrefix)) return 0;
    const std::string strRest = strName.substr(strPrefix.size());
    const std::size_t iDash = strRest.find('-');
    const auto isNumber = [](const std::string& str) {
        // At most nine digits, so std::stol below cannot overflow.
        return !str.empty() && str.size() < 10 && str.find_first_not_of("0123456789") == std::string::npos;
    };
    if (iDash == std::string::npos || !isNumber(strRest.substr(0, iDash)) || !isNumber(strRest.substr(iDash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(strRest.substr(0, iDash)));
}

// A run killed outright (SIGKILL, a power cut) leaves its temporary file beside the target;
// once its process is gone nothing else would ever remove it.
void RemoveStaleTempFiles(const std::string& strPath) {
    namespace fs = std::filesystem;
    const fs::path target(strPath);
    const std::string strPrefix = target.filename().string() + kTempMark;
    std::error_code error;
    // An unreadable folder or a failed step ends the scan quietly; cleaning up is no reason to
    // fail the open.
    for (fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : ".", error), end;
         !error && it != end; it.increment(error)) {
        const pid_t pid = TempOwner(it->path().filename().string(), strPrefix);
        // Files of this process are skipped because they may be in use; only ESRCH proves the
        // owner gone, so a live process of another user (EPERM) keeps its file.
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

// Where the symbolic links of an output path lead. A link in a folder of /proc names an open
// descriptor (/dev/stdout leads to /proc/self/fd/1): its text is no path to follow.
struct LinkEnd {
    std::string strPath;
    bool bDescriptor = false;
    int iErrno = 0;
};

bool IsOnProc(const std::string& strFolder) {
    struct statfs fs {};
    return ::statfs(strFolder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

LinkEnd FollowLinks(std::string strPath) {
    namespace fs = std::filesystem;
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    // A chain of 40 links resolves; a 41st link ends the loop with ELOOP.
    for (int nLinks = 0; nLinks <= kMaxLinks; ++nLinks) {
        struct stat st {};
        // A path that is missing or no link is the end: a missing target is returned as it stands,
        // to be created.
        if (::lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {strPath};
        const fs::path folder = fs::path(strPath).parent_path();
        // /dev/stdout leads to /proc/self/fd/1; this check stops there on the second pass, because
        // the folder /proc/self/fd is on proc.
        if (IsOnProc(folder.empty() ? "." : folder.string())) return {strPath, true};
        std::error_code error;
        const fs::path link = fs::read_symlink(strPath, error);
        if (error) return {strPath};
        // A relative link text is resolved against the folder that holds the link.
        strPath = (link.is_absolute() ? link : folder / link).string();
    }
    return {strPath, false, ELOOP};
}

// Equal device and inode numbers mean the same folder whatever path reached it.
bool IsSameFolder(const struct stat& folder, const char* pszPath) {
    struct stat st {};
    return ::stat(pszPath, &st) == 0 && st.st_dev == folder.st_dev && st.st_ino == folder.st_ino;
}

// The number of a descriptor link of this process (/proc/self/fd/N), else -1.
int OwnDescriptor(const std::string& strLink) {
    namespace fs = std::filesystem;
    const fs::path link(strLink);
    const std::string strName = link.filename().string();
    struct stat folder {};
    if (strName.empty() || strName.size() > 9 || strName.find_first_not_of("0123456789") != std::string::npos ||
        ::stat(link.parent_path().c_str(), &folder) != 0)
        return -1;
    // Only this process's own fd folder counts; /proc/<other pid>/fd has another inode, so its
    // links are opened by path instead.
    if (!IsSameFolder(folder, "/proc/self/fd") && !IsSameFolder(folder, "/proc/thread-self/fd")) return -1;
    return std::stoi(strName);
}

int ConnectSocket(const std::string& strPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating null.
    if (strPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, strPath.c_str(), strPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed socket() returns its -1 with errno already set; after a failed connect errno is
    // saved across close.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    const int iErrno = errno;
    ::close(fd);
    errno = iErrno;
    return -1;
}

// A descriptor to write an existing file that is not regular straight into, or -1 with errno set.
int OpenInPlace(const LinkEnd& end, const struct stat& st) {
    if (end.bDescriptor) {
        // A descriptor of this process is shared, so the text goes where its other writes go:
        // after them in a file, into a socket that no path could open.
        if (const int fd = OwnDescriptor(end.strPath); fd >= 0) return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        // O_APPEND puts the text after what that descriptor's writer has already written.
        return ::open(end.strPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    }
    if (S_ISSOCK(st.st_mode)) return ConnectSocket(end.strPath);
    // Neither truncated nor appended: devices and FIFOs take the text as a stream.
    return ::open(end.strPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

}  // namespace

std::string OutputTarget(const std::string& strPath) { return FollowLinks(strPath).strPath; }

// Loops over short writes; a write of zero bytes counts as EIO so the loop cannot spin forever,
// and EINTR is retried.
bool WriteWhole(int fd, std::string_view str, int& iErrno) {
    for (std::size_t iDone = 0; iDone < str.size();) {
        const ssize_t n = ::write(fd, str.data() + iDone, str.size() - iDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            iErrno = n < 0 ? errno : EIO;
            return false;
        }
        iDone += static_cast<std::size_t>(n);
    }
    return true;
}

void RemoveUnfinishedOutputs() noexcept {
    for (auto& slot : g_aTempPaths) {
        // exchange takes each path once, so a second call or a racing Discard never unlinks it
        // twice; only atomics and unlink run here.
        if (const char* pszPath = slot.exchange(nullptr)) ::unlink(pszPath);
    }
}

bool SpoolFile::Open() {
    // Any earlier spooled text is dropped.
    Clear();
    m_pFile = std::tmpfile();
    return m_pFile != nullptr;
}

void SpoolFile::Write(std::string_view str) {
    if (m_pFile == nullptr || m_iWriteErrno != 0) return;
    errno = 0;
    // The first failure sticks and later writes are skipped; errno is cleared first so a short
    // write that sets nothing reports EIO.
    if (std::fwrite(str.data(), 1, str.size(), m_pFile) != str.size()) m_iWriteErrno = errno != 0 ? errno : EIO;
}

bool SpoolFile::CopyTo(int fd, int& iErrno) {
    // A failed write into the spool takes precedence over any later error.
    iErrno = m_iWriteErrno;
    if (iErrno == 0 && (m_pFile == nullptr || std::fflush(m_pFile) != 0 || std::fseek(m_pFile, 0, SEEK_SET) != 0))
        iErrno = errno != 0 ? errno : EIO;
    std::array<char, 1 << 16> buffer;
    while (iErrno == 0) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), m_pFile);
        if (n > 0 && !WriteWhole(fd, std::string_view(buffer.data(), n), iErrno)) break;
        // A short read without an error flag is the end of the spool.
        if (n < buffer.size() && std::ferror(m_pFile)) iErrno = EIO;
        if (n < buffer.size()) break;
    }
    // The spool is closed whatever the outcome, so a second CopyTo copies nothing.
    Clear();
    return iErrno == 0;
}

void SpoolFile::Clear() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
    m_iWriteErrno = 0;
}

bool OutputFile::Open(const std::string& strPath) {
    // Resets any earlier output, removing its temporary file if it had one.
    Discard();
    m_strPath = strPath;
    m_strError.clear();
    m_iWriteErrno = 0;
    const LinkEnd end = FollowLinks(strPath);
    if (end.iErrno != 0) return Fail("cannot write", end.iErrno);
    struct stat st {};
    const bool bExists = ::stat(end.strPath.c_str(), &st) == 0;
    if (bExists && S_ISDIR(st.st_mode)) return Fail("cannot write", EISDIR);
    // Missing or regular targets reached by path take the temporary-and-rename route; descriptors
    // and other existing files are written in place.
    if (!end.bDescriptor && !(bExists && !S_ISREG(st.st_mode))) return OpenTemporary(end.strPath);
    m_iInPlace = OpenInPlace(end, st);
    if (m_iInPlace < 0) return Fail("cannot write", errno);
    // On failure Fail closes the descriptor just opened.
    if (!m_inPlace.Open()) return Fail("cannot create a temporary file for", errno);
    m_bInPlace = true;
    return true;
}

bool OutputFile::OpenTemporary(const std::string& strTarget) {
    m_strTarget = strTarget;
    RemoveStaleTempFiles(strTarget);
    int fd = -1;
    for (unsigned uTry = 0; fd < 0 && uTry < 100; ++uTry) {
        m_strTempPath = TempPath(strTarget, uTry);
        // O_EXCL never reuses a name that exists; only EEXIST moves on to the next of the 100
        // tries.
        fd = ::open(m_strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int iErrno = errno;
        m_strTempPath.clear();
        return Fail("cannot create", iErrno);
    }
    // Registered only once the file exists; the pointer stays valid because m_strTempPath is not
    // changed again until ForgetTempPath unregisters it.
    RegisterTempPath(m_strTempPath.c_str());
    m_pFile = ::fdopen(fd, "wb");
    if (m_pFile == nullptr) {
        const int iErrno = errno;
        ::close(fd);
        // Fail removes the created file and unregisters its name.
        return Fail("cannot create", iErrno);
    }
    return true;
}

void OutputFile::Write(std::string_view str) {
    if (WritesInPlace()) {
        m_inPlace.Write(str);
        return;
    }
    if (m_pFile == nullptr || m_iWriteErrno != 0) return;
    errno = 0;
    if (std::fwrite(str.data(), 1, str.size(), m_pFile) != str.size()) m_iWriteErrno = errno != 0 ? errno : EIO;
}

bool OutputFile::Finish() {
    // A finished file, or a file written in place, has nothing left to flush here.
    if (m_bFinished || WritesInPlace()) return true;
    if (m_pFile == nullptr) return false;
    int iErrno = m_iWriteErrno;
    errno = 0;
    // fsync puts the text on disk before the rename can make it the target.
    if (iErrno == 0 && (std::fflush(m_pFile) != 0 || std::ferror(m_pFile) || ::fsync(::fileno(m_pFile)) != 0))
        iErrno = errno != 0 ? errno : EIO;
    // fclose runs even after an error, so the stream is never leaked; its own error counts only if
    // none came before.
    if (std::fclose(m_pFile) != 0 && iErrno == 0) iErrno = errno;
    m_pFile = nullptr;
    if (iErrno != 0) return Fail("cannot write", iErrno);
    m_bFinished = true;
    return true;
}

bool OutputFile::Commit() {
    if (WritesInPlace()) {
        int iErrno = 0;
        const bool bWritten = m_inPlace.CopyTo(m_iInPlace, iErrno);
        // A failed close counts only when the copy succeeded, and EINTR is not taken as a failure.
        if (::close(m_iInPlace) != 0 && bWritten && errno != EINTR) iErrno = errno;
        m_iInPlace = -1;
        // Fail returns false, so a failure still yields false.
        return iErrno == 0 || Fail("cannot write", iErrno);
    }
    if (!Finish()) return false;
    // Cleared so that the closed stream is not taken as finished by a later Finish or Commit.
    m_bFinished = false;
    // rename replaces the target in one step; on failure Fail removes the temporary file and the
    // older target stays.
    if (std::rename(m_strTempPath.c_str(), m_strTarget.c_str()) != 0) return Fail("cannot write", errno);
    // Forgotten so that neither Discard nor the signal handler unlinks that name once the file is
    // in place.
    ForgetTempPath();
    return true;
}

void OutputFile::Discard() {
    m_bFinished = false;
    if (m_iInPlace >= 0) ::close(m_iInPlace);
    m_bInPlace = false;
    m_iInPlace = -1;
    m_inPlace.Clear();
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_strTempPath.empty()) {
        std::remove(m_strTempPath.c_str());
        // Unregistered only after removal, so a signal in between still finds the path to remove.
        ForgetTempPath();
    }
}

void OutputFile::ForgetTempPath() {
    UnregisterTempPath(m_strTempPath.c_str());
    m_strTempPath.clear();
}

bool OutputFile::Fail(const std::string& strWhat, int iErrno) {
    Discard();
    // For ENOSPC this yields, for example, "cannot write out.tsv: No space left on device";
    // m_strPath outlives Discard.
    m_strError = strWhat + " " + m_strPath + ": " + std::strerror(iErrno);
    return false;
}

}  // namespace kestrel
