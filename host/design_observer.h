#pragma once
#include <string>
#include <vector>

namespace kestrel {

// The phases of a design run, in the order they come; Searching comes once for every target gene.
enum class DesignPhase { BuildingIndex, Searching, Selecting, Done };

// A step of a design run.
struct DesignProgress {
    DesignPhase phase = DesignPhase::BuildingIndex;
    int iGene = -1;  // Searching: the 0-based index of the target gene whose search begins
    bool operator==(const DesignProgress&) const = default;
};

// What the search hands out to its workers: the windows of the target genes
// [iFirstGene, iFirstGene + vWindows.size()).
struct SearchWork {
    int iFirstGene = 0;
    std::vector<int> vWindows;
    bool operator==(const SearchWork&) const = default;
};

// What a design run tells its host while it works: every step (the host repaints its views at
// once), the work of the search and how it goes, and the trace lines; and what it asks the host
// at every unit of work: whether the user wants the run stopped. The search's calls come one at
// a time, from whichever of its workers is at hand.
class IDesignObserver {
public:
    virtual ~IDesignObserver() = default;
    virtual void OnProgress(const DesignProgress& progress) = 0;
    virtual void Trace(const std::string& strText) = 0;
    // Before the search takes its first gene.
    virtual void OnSearchWork(const SearchWork& /*work*/) {}
    // A worker has searched nWindows windows of gene iGene.
    virtual void OnWindowsSearched(int /*iGene*/, int /*nWindows*/) {}
    // While Selecting, after each gene: its records and those of the genes before it are done,
    // of nRecords.
    virtual void OnSelectionProgress(int /*iRecordsDone*/, int /*nRecords*/) {}
    // A probe check has checked nChecked of its nProbes probes.
    virtual void OnProbesChecked(int /*nChecked*/, int /*nProbes*/) {}
    // May be asked from several search workers at once.
    virtual bool StopRequested() const { return false; }
};

// Shows nothing and never asks to stop: a run no one watches.
class SilentObserver : public IDesignObserver {
public:
    void OnProgress(const DesignProgress& /*progress*/) override {}
    void Trace(const std::string& /*strText*/) override {}
};

// printf-style trace through a 1,024-byte buffer; longer output is cut.
void DesignTrace(IDesignObserver& observer, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kestrel
