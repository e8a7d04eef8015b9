#pragma once
#include <QObject>
#include <atomic>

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
// until the user has acknowledged it.
class CGuiThreadMessageSink : public IMessageSink {
public:
    explicit CGuiThreadMessageSink(IMessageSink& target) : m_target(target) {}
    void ShowMessage(const std::string& strText) override;
    bool AskYesNo(const std::string& strQuestion) override;

private:
    IMessageSink& m_target;
};

// Turns the design run's progress into a signal that may cross threads, and its trace into
// debug output of the category "kestrel.trace", which is off unless a developer turns it on
// (QT_LOGGING_RULES="kestrel.trace.debug=true"). Holds the user's request to stop the run.
class CProgressRelay : public QObject, public IDesignObserver {
    Q_OBJECT
public:
    using QObject::QObject;
    void OnProgress(int iCurrentGene) override { emit progressChanged(iCurrentGene); }
    void Trace(const std::string& strText) override;
    bool StopRequested() const override { return m_bStop; }

    void RequestStop() { m_bStop = true; }
    void ClearStop() { m_bStop = false; }

signals:
    void progressChanged(int iCurrentGene);

private:
    std::atomic<bool> m_bStop = false;
};

}  // namespace kestrel
