#pragma once
#include <QObject>
#include <atomic>
#include <functional>

#include "host/design_observer.h"
#include "host/messages.h"

namespace kestrel {

// A modal message box with an OK button, titled with the program's name.
class CMessageBoxSink : public IMessageSink {
public:
    void ShowMessage(const std::string& strText) override;
    bool AskYesNo(const std::string& strQuestion) override;
};

// Passes every message to another sink on the user-interface thread; a worker thread waits
// until the user has acknowledged it. onOpen, if given, is called there with true before the
// message is shown and with false once it is acknowledged.
class CGuiThreadMessageSink : public IMessageSink {
public:
    explicit CGuiThreadMessageSink(IMessageSink& target, std::function<void(bool)> onOpen = {})
        : m_target(target), m_onOpen(std::move(onOpen)) {}
    void ShowMessage(const std::string& strText) override;
    bool AskYesNo(const std::string& strQuestion) override;

private:
    void show(const std::string& strText);

    IMessageSink& m_target;
    std::function<void(bool)> m_onOpen;
};

// Turns the design run's progress into signals that may cross threads, and its trace into
// debug output of the category "kestrel.trace", which is off unless a developer turns it on
// (QT_LOGGING_RULES="kestrel.trace.debug=true"). Holds the user's request to stop the run.
class CProgressRelay : public QObject, public IDesignObserver {
    Q_OBJECT
public:
    using QObject::QObject;
    void OnProgress(const DesignProgress& progress) override { emit progressChanged(progress); }
    void Trace(const std::string& strText) override;
    void OnSearchWork(const SearchWork& work) override { emit searchWorkKnown(work); }
    void OnWindowsSearched(int iGene, int nWindows) override { emit windowsSearched(iGene, nWindows); }
    void OnProbesChecked(int nChecked, int nProbes) override { emit probesChecked(nChecked, nProbes); }
    bool StopRequested() const override { return m_bStop; }

    void RequestStop() { m_bStop = true; }
    void ClearStop() { m_bStop = false; }

signals:
    void progressChanged(const kestrel::DesignProgress& progress);
    void searchWorkKnown(const kestrel::SearchWork& work);
    void windowsSearched(int iGene, int nWindows);
    void probesChecked(int nChecked, int nProbes);

private:
    std::atomic<bool> m_bStop = false;
};

}  // namespace kestrel
