#include "report/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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

void RegisterTempPath(const char* pszPath) {
    for (auto& slot : g_aTempPaths) {
        const char* pszExpected = nullptr;
        if (slot.compare_exchange_strong(pszExpected, pszPath)) return;
    }
}

void UnregisterTempPath(const char* pszPath) {
    for (auto& slot : g_aTempPaths) {
        const char* pszExpected = pszPath;
        if (slot.compare_exchange_strong(pszExpected, nullptr)) return;
    }
}

constexpr char kTempMark[] = ".part-";

std::string TempPath(const std::string& strPath, unsigned uTry) {
    return strPath + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(uTry);
}

// The process id in a temporary name "<target>.part-<pid>-<try>", or 0.
pid_t TempOwner(const std::string& strName, const std::string& strPrefix) {
    if (!strName.starts_with(strPrefix)) return 0;
    const std::string strRest = strName.substr(strPrefix.size());
    const std::size_t iDash = strRest.find('-');
    const auto isNumber = [](const std::string& str) {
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
    for (fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : ".", error), end;
         !error && it != end; it.increment(error)) {
        const pid_t pid = TempOwner(it->path().filename().string(), strPrefix);
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

}  // namespace

void RemoveUnfinishedOutputs() noexcept {
    for (auto& slot : g_aTempPaths) {
        if (const char* pszPath = slot.exchange(nullptr)) ::unlink(pszPath);
    }
}

bool OutputFile::Open(const std::string& strPath) {
    Discard();
    m_strPath = strPath;
    m_strError.clear();
    m_iWriteErrno = 0;
    struct stat st {};
    if (::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail("cannot write", EISDIR);
    RemoveStaleTempFiles(strPath);
    int fd = -1;
    for (unsigned uTry = 0; fd < 0 && uTry < 100; ++uTry) {
        m_strTempPath = TempPath(strPath, uTry);
        fd = ::open(m_strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int iErrno = errno;
        m_strTempPath.clear();
        return Fail("cannot create", iErrno);
    }
    RegisterTempPath(m_strTempPath.c_str());
    m_pFile = ::fdopen(fd, "wb");
    if (m_pFile == nullptr) {
        const int iErrno = errno;
        ::close(fd);
        return Fail("cannot create", iErrno);
    }
    return true;
}

void OutputFile::Write(std::string_view str) {
    if (m_pFile == nullptr || m_iWriteErrno != 0) return;
    errno = 0;
    if (std::fwrite(str.data(), 1, str.size(), m_pFile) != str.size()) m_iWriteErrno = errno != 0 ? errno : EIO;
}

bool OutputFile::Finish() {
    if (m_bFinished) return true;
    if (m_pFile == nullptr) return false;
    int iErrno = m_iWriteErrno;
    errno = 0;
    if (iErrno == 0 && (std::fflush(m_pFile) != 0 || std::ferror(m_pFile) || ::fsync(::fileno(m_pFile)) != 0))
        iErrno = errno != 0 ? errno : EIO;
    if (std::fclose(m_pFile) != 0 && iErrno == 0) iErrno = errno;
    m_pFile = nullptr;
    if (iErrno != 0) return Fail("cannot write", iErrno);
    m_bFinished = true;
    return true;
}

bool OutputFile::Commit() {
    if (!Finish()) return false;
    m_bFinished = false;
    if (std::rename(m_strTempPath.c_str(), m_strPath.c_str()) != 0) return Fail("cannot write", errno);
    ForgetTempPath();
    return true;
}

void OutputFile::Discard() {
    m_bFinished = false;
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_strTempPath.empty()) {
        std::remove(m_strTempPath.c_str());
        ForgetTempPath();
    }
}

void OutputFile::ForgetTempPath() {
    UnregisterTempPath(m_strTempPath.c_str());
    m_strTempPath.clear();
}

bool OutputFile::Fail(const std::string& strWhat, int iErrno) {
    Discard();
    m_strError = strWhat + " " + m_strPath + ": " + std::strerror(iErrno);
    return false;
}

}  // namespace kestrel
