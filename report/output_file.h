#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace kestrel {

// Text held in an unnamed temporary file until it is copied to a descriptor at the end of a run,
// so that a long text costs no memory. The file has no name to leave behind, whatever ends the
// program.
class SpoolFile {
public:
    SpoolFile() = default;
    ~SpoolFile() { Clear(); }
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    // False, with errno set, when no temporary file can be made.
    bool Open();
    void Write(std::string_view str);
    // Copies everything written to fd; on failure sets iErrno (that of a failed write into the
    // spool first).
    bool CopyTo(int fd, int& iErrno);
    void Clear();

private:
    std::FILE* m_pFile = nullptr;
    int m_iWriteErrno = 0;
};

// An output at a path. A new or regular file is written under a temporary name beside it
// ("<file>.part-<pid>-<n>") and renamed over it only when complete, so a failed run leaves neither
// a partial file nor a damaged older one; a symbolic link is followed, and the file it leads to is
// replaced while the link stays. Renaming gives the file a new inode: another hard link to the
// older file keeps the older text. Opening removes the temporary files of the same file whose
// process no longer exists. An existing file that is not regular (a device, a FIFO, a socket, or
// an open descriptor such as /dev/stdout) has nothing to replace: it is opened at once, its text is
// spooled (see SpoolFile) and written straight into at Commit. A directory is refused.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file, or opens the file written straight into; on failure Error()
    // names the path and the reason.
    bool Open(const std::string& strPath);
    void Write(std::string_view str);
    // Writes out and closes the temporary file; on failure (a full disk, a file-size limit)
    // removes it and sets Error(). A file written straight into is written by Commit alone.
    bool Finish();
    // Finishes the file and puts it in place, or writes the file written straight into; on
    // failure removes the temporary file and sets Error().
    bool Commit();
    // Drops the temporary file; the older file at the path, if any, stays.
    void Discard();

    // True for a file written straight into: its Commit changes it even when a later one fails.
    bool WritesInPlace() const { return m_bInPlace; }
    const std::string& Error() const { return m_strError; }

private:
    bool OpenTemporary(const std::string& strTarget);
    bool Fail(const std::string& strWhat, int iErrno);
    void ForgetTempPath();

    std::string m_strPath;
    std::string m_strTarget;  // the file that the path's symbolic links lead to
    std::string m_strTempPath;
    std::FILE* m_pFile = nullptr;
    bool m_bInPlace = false;  // written straight into, from Open to Discard
    int m_iInPlace = -1;      // its descriptor until Commit
    SpoolFile m_inPlace;      // its text, written at Commit
    bool m_bFinished = false;
    int m_iWriteErrno = 0;  // of the first write that failed
    std::string m_strError;
};

// The file that an output at strPath writes: the end of its symbolic links, or the path itself
// where it names an open descriptor (as /dev/stdout does) or is no link.
std::string OutputTarget(const std::string& strPath);

// Writes the whole text to a descriptor; on failure sets iErrno.
bool WriteWhole(int fd, std::string_view str, int& iErrno);

// Removes the temporary file of every output still open. Async-signal-safe: an interrupted
// program calls it from its signal handler so that no partial file stays behind.
void RemoveUnfinishedOutputs() noexcept;

}  // namespace kestrel
