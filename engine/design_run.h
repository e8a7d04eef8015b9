#pragma once
#include <functional>
#include <string>

#include "platform/design_observer.h"

namespace kestrel {

class CKestrelDoc;

struct DesignRunOptions {
    std::string strReportPath;  // empty: the input path + ".out"
    int iThreads = 0;           // 0: one worker per core
    // Called with the document after the search, before the melting-temperature step.
    std::function<void(const CKestrelDoc&)> onSearchDone;
};

// The Design command: from the loaded genes to the finished report. Messages go through the
// document's message sink; progress changes of iCurrentGene and the trace go to the observer.
// Returns true when the report is in place ("Probes designed." has been shown).
bool RunDesign(CKestrelDoc& doc, IDesignObserver& observer, const DesignRunOptions& options = {});

}  // namespace kestrel
