#pragma once
#include <string>
#include <vector>

#include "designer/design_parameters.h"
#include "designer/gene.h"
#include "engine/probe_record.h"
#include "engine/word_index.h"
#include "platform/messages.h"
#include "report/report_writer.h"
#include "report/summary_statistics.h"

namespace kestrel {

// The single document: the genes of one file, the parameter set and the state of the last design.
class CKestrelDoc {
public:
    explicit CKestrelDoc(IMessageSink& messages) : reportWriter(messages), m_messages(messages) {}

    // Reads a gene file; on failure shows "File Open Failed" and keeps the genes.
    bool OnOpenDocument(const std::string& strPath);
    // A new document keeps the genes and the input path.
    void OnNewDocument() {}

    int GeneCount() const { return static_cast<int>(vGenes.size()); }
    IMessageSink& Messages() { return m_messages; }

    std::vector<Gene> vGenes;
    std::string strInputPath;
    int iTotalLength = 0;
    int iCurrentGene = -1;
    DesignParameters params;

    // State of the last design run, rebuilt by every run.
    DerivedValues derived;
    WordIndex wordIndex;
    std::vector<ProbeRecord> vProbes;
    std::string strTimeStarted;
    std::string strTimeFinished;
    SummaryStatistics summary;
    ReportWriter reportWriter;

private:
    IMessageSink& m_messages;
};

}  // namespace kestrel
