#pragma once
#include <QWidget>

#include "gui/results_models.h"

class QChart;
class QChartView;

namespace kestrel {

// Three charts of a finished design: the Tm distribution of the screened probes with the Tm
// window the run kept shaded, the probes per gene, and the positions of one gene's probes.
class CResultCharts : public QWidget {
    Q_OBJECT
public:
    explicit CResultCharts(QWidget* parent = nullptr);

    void SetSnapshot(SnapshotPtr snapshot);
    // The gene whose probe positions are shown; -1 for none.
    void ShowGene(int iGene);

    QChart* TmChart() const;
    QChart* GeneChart() const;
    QChart* PositionChart() const;

private:
    void drawTmDistribution();
    void drawProbesPerGene();

    SnapshotPtr m_snapshot;
    QChartView* m_tmView = nullptr;
    QChartView* m_geneView = nullptr;
    QChartView* m_positionView = nullptr;
};

}  // namespace kestrel
