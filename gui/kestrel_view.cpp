/*
 * Paints the text of the latest design step reported to it, keeping that step until another
 * arrives or Clear drops it.
 */
#include "gui/kestrel_view.h"

#include <QPainter>

namespace kestrel {

CKestrelView::CKestrelView(QWidget* parent) : QWidget(parent) {
    // Fills the background with the palette's Base colour.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QString CKestrelView::ProgressText(const DesignProgress& progress) {
    switch (progress.phase) {
        case DesignPhase::BuildingIndex: return {};
        // Gene 7 reads "Working on gene 7" with a trailing line feed.
        case DesignPhase::Searching: return QString("Working on gene %1\n").arg(progress.iGene);
        case DesignPhase::Selecting: return "Design probes for groups";
        case DesignPhase::Done: return "Design Complete";
    }
    return {};
}

void CKestrelView::SetProgress(const DesignProgress& progress) {
    if (progress.phase == DesignPhase::BuildingIndex) return;
    m_progress = progress;
    repaint();
}

void CKestrelView::Clear() {
    m_progress.reset();
    repaint();
}

void CKestrelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn 10 pixels in from the top left; nothing is drawn before the first step or after Clear.
    painter.drawText(rect().adjusted(10, 10, 0, 0), Qt::AlignLeft | Qt::AlignTop, Text());
}

}  // namespace kestrel
