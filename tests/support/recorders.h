#pragma once
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/design_observer.h"
#include "host/messages.h"

namespace kestrel {

inline void PrintTo(const DesignProgress& progress, std::ostream* out) {
    constexpr const char* kPhases[] = {"BuildingIndex", "Searching", "Selecting", "Done"};
    *out << kPhases[static_cast<int>(progress.phase)];
    if (progress.phase == DesignPhase::Searching) *out << " " << progress.iGene;
}

}  // namespace kestrel

namespace kestrel::testing {

// Keeps every message and question instead of showing it; answers each question with bYes.
class RecordingMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& strText) override { vMessages.push_back(strText); }
    bool AskYesNo(const std::string& strQuestion) override {
        vQuestions.push_back(strQuestion);
        return bYes;
    }
    std::vector<std::string> vMessages;
    std::vector<std::string> vQuestions;
    bool bYes = true;
};

// Keeps every step, search work, trace line and selection step of a design run, and the
// windows searched of each gene.
class RecordingObserver : public IDesignObserver {
public:
    void OnProgress(const DesignProgress& progress) override { vProgress.push_back(progress); }
    void Trace(const std::string& strText) override { vTrace.push_back(strText); }
    void OnSearchWork(const SearchWork& work) override { vWork.push_back(work); }
    void OnWindowsSearched(int iGene, int nWindows) override { windowsSearched[iGene] += nWindows; }
    void OnSelectionProgress(int iRecordsDone, int nRecords) override {
        vSelectionProgress.emplace_back(iRecordsDone, nRecords);
    }
    std::vector<DesignProgress> vProgress;
    std::vector<std::string> vTrace;
    std::vector<SearchWork> vWork;
    std::map<int, int> windowsSearched;
    std::vector<std::pair<int, int>> vSelectionProgress;
};

// The steps of the search of the genes [iFirst, iEnd).
inline std::vector<DesignProgress> SearchSteps(int iFirst, int iEnd) {
    std::vector<DesignProgress> vSteps;
    for (int g = iFirst; g < iEnd; ++g) vSteps.push_back({DesignPhase::Searching, g});
    return vSteps;
}

// The steps of a design run that searches the genes [iFirst, iEnd).
inline std::vector<DesignProgress> RunSteps(int iFirst, int iEnd) {
    std::vector<DesignProgress> vSteps = {{DesignPhase::BuildingIndex}};
    for (const DesignProgress& step : SearchSteps(iFirst, iEnd)) vSteps.push_back(step);
    vSteps.push_back({DesignPhase::Selecting});
    vSteps.push_back({DesignPhase::Done});
    return vSteps;
}

}  // namespace kestrel::testing
