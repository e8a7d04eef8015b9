#pragma once
#include <functional>
#include <string>
#include <vector>

#include "design/kestrel_doc.h"
#include "host/design_observer.h"
#include "model/probe_record.h"

namespace kestrel {

// What the host tells the user when a run ends Designed.
inline constexpr char kDesignedMessage[] = "Probes designed.";

// Where the report of a gene file goes unless another path is given.
std::string DefaultReportPath(const std::string& strInputPath);

struct DesignRunOptions {
    std::string strReportPath;  // empty: DefaultReportPath of the input
    int iThreads = 0;           // search workers, see ResolveThreadCount
    // Called with every record of the search, before the melting-temperature step.
    std::function<void(const std::vector<ProbeRecord>&)> onSearchDone;
};

// The Design command: from the loaded genes to the finished report, which is written from the
// run's result (left in doc.result) in one call at the end. Messages go through the document's
// message sink; progress changes of iCurrentGene and the trace go to the observer. On Designed
// the report is in place; telling the user so is the host's part. When the observer asks to
// stop, the run ends at the next unit of work with Stopped: no report is written and an older
// one stays as it was.
DesignOutcome RunDesign(CKestrelDoc& doc, IDesignObserver& observer, const DesignRunOptions& options = {});

}  // namespace kestrel
