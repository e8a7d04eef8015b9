#pragma once
#include <string>

#include "platform/messages.h"
#include "report/output_file.h"

namespace kestrel {

class CKestrelDoc;

// Writes the design report section by section. The text goes to a temporary file beside the
// report; Commit renames it over the report only when every section is written, so a failed or
// interrupted run never leaves a partial report nor destroys an older one.
class ReportWriter {
public:
    explicit ReportWriter(IMessageSink& messages) : m_messages(messages) {}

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

private:
    void Write(const std::string& strText) { m_file.Write(strText); }

    IMessageSink& m_messages;
    const CKestrelDoc* m_pDoc = nullptr;
    OutputFile m_file;
};

}  // namespace kestrel
