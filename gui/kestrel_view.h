#pragma once
#include <QWidget>
#include <optional>

#include "host/design_observer.h"

namespace kestrel {

// Shows the progress of a design from the steps the run reports.
class CKestrelView : public QWidget {
    Q_OBJECT
public:
    explicit CKestrelView(QWidget* parent = nullptr);

    // The text of a step: the gene being searched, the phase after the search, the end of the run.
    static QString ProgressText(const DesignProgress& progress);

    // Repaints at once, so that every step is seen while a design runs. Building the index is
    // no step of the view's: the text of the run before stays until the search begins.
    void SetProgress(const DesignProgress& progress);
    // Shows nothing: no gene is being worked on.
    void Clear();
    QString Text() const { return m_progress ? ProgressText(*m_progress) : QString(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<DesignProgress> m_progress;
};

}  // namespace kestrel
