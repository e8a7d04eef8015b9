/*
 * Runs one whole design on the document: derives values, opens the report, builds the word index,
 * searches every gene for unique probes, narrows them by Tm and then per target, and writes the
 * rows and summary before committing the report. Progress goes through a wrapper that also records
 * the current gene in the document; it reports n after the search and n + 1 after a successful
 * commit.
 */
#include "engine/design_run.h"


#include "designer/kestrel_doc.h"
#include "engine/probe_search.h"
#include "engine/probe_selection.h"
#include "report/local_time.h"

namespace kestrel {
namespace {

// Keeps the document's progress counter in step with what the host is told.
class DocumentProgress : public IDesignObserver {
public:
    DocumentProgress(CKestrelDoc& doc, IDesignObserver& host) : m_doc(doc), m_host(host) {}
    void OnProgress(int iCurrentGene) override {
        m_doc.iCurrentGene = iCurrentGene;
        m_host.OnProgress(iCurrentGene);
    }
    void Trace(const std::string& strText) override { m_host.Trace(strText); }

private:
    CKestrelDoc& m_doc;
    IDesignObserver& m_host;
};

void SelectPerTarget(CKestrelDoc& doc) {
    std::vector<ProbeRecord>& vProbes = doc.vProbes;
    const int nProbes = static_cast<int>(vProbes.size());
    // Each run of consecutive records with one gene is handed to SelectTargetProbes as that gene's
    // set, [iFirst, iEnd).
    for (int iFirst = 0; iFirst < nProbes;) {
        int iEnd = iFirst + 1;
        while (iEnd < nProbes && vProbes[iEnd].iGene == vProbes[iFirst].iGene) ++iEnd;
        SelectTargetProbes(vProbes, iFirst, iEnd, doc.vGenes[vProbes[iFirst].iGene], doc.params,
                           doc.derived.dMinProbeDistance);
        iFirst = iEnd;
    }
}

}  // namespace

bool RunDesign(CKestrelDoc& doc, IDesignObserver& observer, const DesignRunOptions& options) {
    const int n = doc.GeneCount();
    if (n == 0) {
        doc.Messages().ShowMessage("No Valid Gene File Loaded.");
        return false;
    }
    doc.derived = DeriveValues(doc.params, n);
    doc.strTimeStarted = FormatLocalTimeNow();

    ReportWriter& writer = doc.reportWriter;
    // An empty report path means the input path with .out appended; a failure here returns before
    // the index or the probes are touched.
    if (!writer.Open(options.strReportPath.empty() ? doc.strInputPath + ".out" : options.strReportPath)) {
        doc.Messages().ShowMessage("Output File Creation Failed.");
        return false;
    }
    writer.SetDocument(doc);
    writer.WriteHeaderAndParameters();

    doc.iTotalLength = doc.wordIndex.Build(doc.vGenes);
    doc.vProbes.clear();
    // The probes and per-gene flags of the last run are cleared, so this run starts from nothing.
    for (Gene& gene : doc.vGenes) gene.byProbeFlags = 0;
    writer.WriteUniqueProbesHead();

    DocumentProgress progress(doc, observer);
    doc.vProbes = SearchUniqueProbes(doc.vGenes, doc.wordIndex, doc.params, doc.derived, progress,
                                     doc.Messages(), options.iThreads);
    progress.OnProgress(n);
    // The callback sees the search's records before any Tm narrowing.
    if (options.onSearchDone) options.onSearchDone(doc);

    if (doc.params.bTmBestInRange) {
        SelectBestTmWindow(doc.vProbes, doc.vGenes, doc.params.dTmRange, progress);
    } else {
        FilterTmRange(doc.vProbes, doc.params.dTmFrom, doc.params.dTmTo);
    }
    SelectPerTarget(doc);

    writer.WriteUniqueProbeRows();
    writer.WriteUniqueProbesEnd();
    doc.summary = ComputeSummaryStatistics(doc);
    doc.strTimeFinished = FormatLocalTimeNow();
    writer.WriteSummary();
    writer.WriteGenesWithoutProbes();
    // A failed commit returns false without the final progress or the message.
    if (!writer.Commit()) return false;

    progress.OnProgress(n + 1);
    doc.Messages().ShowMessage("Probes designed.");
    return true;
}

}  // namespace kestrel
