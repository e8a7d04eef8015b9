#pragma once
#include <string>

#include "platform/messages.h"

namespace kestrel {

class CKestrelDoc;

// Writes the design report section by section. The text goes to a temporary file beside the
// report; Commit renames it over the report only when every section is written, so a failed or
// interrupted run never leaves a partial report nor destroys an older one.
class ReportWriter {
public:
    explicit ReportWriter(IMessageSink& messages) : m_messages(messages) {}
    ~ReportWriter() { Discard(); }
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Creates the temporary file; on failure shows "Please close file<path> and try again.".
    bool Open(const std::string& strPath);
    void SetDocument(const CKestrelDoc& doc) { m_pDoc = &doc; }

    void WriteHeaderAndParameters();
    void WriteUniqueProbesHead();
    void WriteUniqueProbeRows();
    void WriteUniqueProbesEnd();
    void WriteSummary();
    void WriteGenesWithoutProbes();

    // Puts the finished report in place; on a write error shows a message naming the file,
    // removes the temporary file and returns false.
    bool Commit();
    // Drops an unfinished report (the older report, if any, stays).
    void Discard();

private:
    void Write(const std::string& strText);

    IMessageSink& m_messages;
    const CKestrelDoc* m_pDoc = nullptr;
    std::string m_strPath;
    std::string m_strTempPath;
    int m_fd = -1;
    int m_iWriteError = 0;
};

}  // namespace kestrel
