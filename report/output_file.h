#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace kestrel {

// A file written under a temporary name beside its path ("<path>.part-<pid>-<n>") and renamed
// over the path only when complete, so a failed run leaves neither a partial file nor a damaged
// older one. Opening removes the temporary files of the same path whose process no longer exists.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; on failure Error() names the path and the reason.
    bool Open(const std::string& strPath);
    void Write(std::string_view str);
    // Writes out and closes the temporary file; on failure (a full disk, a file-size limit)
    // removes it and sets Error().
    bool Finish();
    // Finishes the file and puts it in place; on failure removes the temporary file and sets Error().
    bool Commit();
    // Drops the temporary file; the older file at the path, if any, stays.
    void Discard();

    const std::string& Error() const { return m_strError; }

private:
    bool Fail(const std::string& strWhat, int iErrno);
    void ForgetTempPath();

    std::string m_strPath;
    std::string m_strTempPath;
    std::FILE* m_pFile = nullptr;
    bool m_bFinished = false;
    int m_iWriteErrno = 0;  // of the first write that failed
    std::string m_strError;
};

// Removes the temporary file of every output still open. Async-signal-safe: an interrupted
// program calls it from its signal handler so that no partial file stays behind.
void RemoveUnfinishedOutputs() noexcept;

}  // namespace kestrel
