#pragma once
#include <string>

namespace kestrel {

// What a design run tells its host while it works: every change of the progress
// counter (the host repaints its views at once) and the trace lines; and what it asks the host
// at every unit of work: whether the user wants the run stopped.
class IDesignObserver {
public:
    virtual ~IDesignObserver() = default;
    virtual void OnProgress(int iCurrentGene) = 0;
    virtual void Trace(const std::string& strText) = 0;
    // During the per-target selection (progress n), after each gene: its records and those of
    // the genes before it are done, of nRecords.
    virtual void OnSelectionProgress(int /*iRecordsDone*/, int /*nRecords*/) {}
    // May be asked from several search workers at once.
    virtual bool StopRequested() const { return false; }
};

// printf-style trace through a 1,024-byte buffer; longer output is cut.
void DesignTrace(IDesignObserver& observer, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kestrel
