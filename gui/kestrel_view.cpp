#include "gui/kestrel_view.h"

#include <QPainter>

namespace kestrel {

CKestrelView::CKestrelView(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QString CKestrelView::ProgressText(int iCurrentGene, int nGenes) {
    if (iCurrentGene >= 0 && iCurrentGene < nGenes) return QString("Working on gene %1\n").arg(iCurrentGene);
    if (iCurrentGene == nGenes) return "Design probes for groups";
    if (iCurrentGene == nGenes + 1) return "Design Complete";
    return {};
}

void CKestrelView::SetProgress(int iCurrentGene, int nGenes) {
    m_iCurrentGene = iCurrentGene;
    m_nGenes = nGenes;
    repaint();
}

void CKestrelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawText(rect().adjusted(10, 10, 0, 0), Qt::AlignLeft | Qt::AlignTop, Text());
}

}  // namespace kestrel
