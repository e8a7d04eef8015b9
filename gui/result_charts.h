#pragma once
#include <QWidget>

#include "gui/results_models.h"

class QChart;
class QChartView;

namespace kestrel {

// Three charts of a finished design: the Tm distribution of the screened probes with the Tm
// window the run kept shaded, the probes per gene (a bar per gene of the range, or for many
// genes how many genes have each number of probes), and the positions of one gene's probes.
// The gene shown is highlighted in the probes per gene.
class CResultCharts : public QWidget {
    Q_OBJECT
public:
    explicit CResultCharts(QWidget* parent = nullptr);

    // Draws every chart anew; none for no snapshot.
    void SetSnapshot(SnapshotPtr snapshot);
    // The gene whose probe positions are shown; -1 for none.
    void ShowGene(int iGene);

    QChart* TmChart() const;
    QChart* GeneChart() const;
    QChart* PositionChart() const;

private:
    void drawTmDistribution();
    void drawProbesPerGene();
    void drawGeneBars(QChart* chart, int iSelectedRow);
    void drawProbesPerGeneDistribution(QChart* chart, int iSelectedRow);
    void drawProbePositions();

    SnapshotPtr m_snapshot;
    int m_iGene = -1;
    QChartView* m_tmView = nullptr;
    QChartView* m_geneView = nullptr;
    QChartView* m_positionView = nullptr;
};

}  // namespace kestrel
