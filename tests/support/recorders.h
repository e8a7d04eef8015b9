#pragma once
#include <string>
#include <utility>
#include <vector>

#include "host/design_observer.h"
#include "host/messages.h"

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

// Keeps every progress value, trace line and selection step of a design run.
class RecordingObserver : public IDesignObserver {
public:
    void OnProgress(int iCurrentGene) override { vProgress.push_back(iCurrentGene); }
    void Trace(const std::string& strText) override { vTrace.push_back(strText); }
    void OnSelectionProgress(int iRecordsDone, int nRecords) override {
        vSelectionProgress.emplace_back(iRecordsDone, nRecords);
    }
    std::vector<int> vProgress;
    std::vector<std::string> vTrace;
    std::vector<std::pair<int, int>> vSelectionProgress;
};

}  // namespace kestrel::testing
