#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/messages.h"
#include "model/design_parameters.h"
#include "model/design_result.h"
#include "model/gene.h"
#include "report/output_file.h"

namespace kestrel {

// What the report is written from.
struct ReportContent {
    const DesignParameters& params;
    const std::string& strInputPath;
    const std::vector<Gene>& vGenes;
    const DesignResult& result;
};

// The columns of the unique-probes section, as its header line names them.
inline constexpr std::array<const char*, 10> kUniqueProbeColumns = {"GeneID",
                                                                    "Start",
                                                                    "Length",
                                                                    "Max Similarity Appr",
                                                                    "Free Energy Appr",
                                                                    "Avg Dev from Center of Mismatches",
                                                                    "GC%",
                                                                    "Tm",
                                                                    "Max Cont Match",
                                                                    "Sequence"};

// The summary as label and value, in the report's order.
std::vector<std::pair<std::string, std::string>> SummaryItems(const DesignResult& result);

// The lines between "Begin Summary" and "End Summary", each ended by strLineEnd.
std::string SummaryLines(const DesignResult& result, const std::string& strLineEnd);

// The whole report text: header and parameters, the selected probes, summary, genes without probes.
std::string ReportText(const ReportContent& content);

// The report file of one run. It is created, as a temporary file beside the report, before the
// run's first phase and written in one call at the end; only then is it renamed over the report,
// so a failed or interrupted run never leaves a partial report nor destroys an older one.
class ReportFile {
public:
    explicit ReportFile(IMessageSink& messages) : m_messages(messages) {}

    // Creates the temporary file; on failure shows "Please close file<path> and try again.".
    bool Open(const std::string& strPath);
    // Writes the report and puts it in place; on a write error shows a message naming the file,
    // removes the temporary file and returns false.
    bool Write(const ReportContent& content);

private:
    IMessageSink& m_messages;
    OutputFile m_file;
};

}  // namespace kestrel
