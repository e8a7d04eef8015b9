#include "gui/result_charts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "report/number_format.h"
#include "report/tm_histogram.h"

namespace kestrel {
namespace {

// Above this many genes the per-gene bars go without their names.
constexpr int kMaxNamedBars = 40;

QChartView* MakeChartView(const QString& strTitle) {
    auto* chart = new QChart;
    chart->setTitle(strTitle);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 160);
    return view;
}

// Drops every series and axis of a chart and gives it a new title.
void ClearChart(QChart* chart, const QString& strTitle) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(strTitle);
}

QValueAxis* AddAxis(QChart* chart, Qt::Alignment alignment, double dMin, double dMax, const QString& strTitle) {
    auto* axis = new QValueAxis;
    axis->setRange(dMin, dMax);
    axis->setTitleText(strTitle);
    axis->setLabelFormat("%g");
    chart->addAxis(axis, alignment);
    return axis;
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A filled rectangle from (x0, 0) to (x1, y).
QAreaSeries* Block(double x0, double x1, double y, const QColor& color) {
    auto* upper = new QLineSeries;
    upper->append(x0, y);
    upper->append(x1, y);
    auto* area = new QAreaSeries(upper);
    area->setColor(color);
    area->setBorderColor(color.darker(130));
    return area;
}

}  // namespace

CResultCharts::CResultCharts(QWidget* parent)
    : QWidget(parent),
      m_tmView(MakeChartView("Tm of the screened probes")),
      m_geneView(MakeChartView("Probes per gene")),
      m_positionView(MakeChartView("Probe positions")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QChartView* view : {m_tmView, m_geneView, m_positionView}) layout->addWidget(view);
}

QChart* CResultCharts::TmChart() const { return m_tmView->chart(); }
QChart* CResultCharts::GeneChart() const { return m_geneView->chart(); }
QChart* CResultCharts::PositionChart() const { return m_positionView->chart(); }

void CResultCharts::SetSnapshot(SnapshotPtr snapshot) {
    m_snapshot = std::move(snapshot);
    drawTmDistribution();
    drawProbesPerGene();
    ShowGene(-1);
}

// A histogram of whole degrees over every record of the search, the kept window shaded behind it.
void CResultCharts::drawTmDistribution() {
    QChart* chart = TmChart();
    ClearChart(chart, "Tm of the screened probes");
    const DesignResult& result = m_snapshot->result;
    const TmHistogram bins = TmDegreeHistogram(result);
    if (bins.vCount.empty()) return;
    const std::vector<int>& vCount = bins.vCount;
    const int iLow = bins.iLow;
    const int iHigh = iLow + static_cast<int>(vCount.size());
    const int nMost = *std::max_element(vCount.begin(), vCount.end());

    QValueAxis* x = AddAxis(chart, Qt::AlignBottom, iLow, iHigh, QString::fromUtf8("Tm (\u00b0C)"));
    QValueAxis* y = AddAxis(chart, Qt::AlignLeft, 0, nMost, "Probes");
    y->applyNiceNumbers();
    y->setLabelFormat("%d");
    Attach(chart, Block(result.dTmWindowFrom, result.dTmWindowTo, y->max(), QColor(255, 200, 80, 110)), x, y);
    auto* outline = new QLineSeries;
    outline->append(iLow, 0);
    for (int i = 0; i < static_cast<int>(vCount.size()); ++i) {
        outline->append(iLow + i, vCount[i]);
        outline->append(iLow + i + 1, vCount[i]);
    }
    outline->append(iHigh, 0);
    auto* histogram = new QAreaSeries(outline);
    histogram->setColor(QColor(70, 110, 180, 200));
    histogram->setBorderColor(QColor(40, 70, 130));
    Attach(chart, histogram, x, y);
    x->setTitleText(QString::fromUtf8("Tm (\u00b0C); shaded: kept, %1 to %2")
                        .arg(QString::fromStdString(FormatFixed(result.dTmWindowFrom, 1)),
                             QString::fromStdString(FormatFixed(result.dTmWindowTo, 1))));
}

void CResultCharts::drawProbesPerGene() {
    QChart* chart = GeneChart();
    ClearChart(chart, "Probes per gene");
    const DesignResult& result = m_snapshot->result;
    auto* bars = new QBarSet("Probes");
    bars->setColor(QColor(70, 140, 90));
    QStringList names;
    int nMost = 0;
    for (const GeneWindowCounts& counts : result.vGeneCounts) {
        *bars << counts[WindowStep::Kept];
        nMost = std::max(nMost, counts[WindowStep::Kept]);
        names << QString::fromStdString(m_snapshot->vGenes[counts.iGene].strName);
    }
    auto* series = new QBarSeries;
    series->append(bars);
    series->setBarWidth(1.0);
    auto* x = new QBarCategoryAxis;
    x->append(names);
    x->setLabelsVisible(names.size() <= kMaxNamedBars);
    x->setLabelsAngle(-90);
    QFont font = x->labelsFont();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    x->setLabelsFont(font);
    x->setTitleText("Genes of the range");
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis* y = AddAxis(chart, Qt::AlignLeft, 0, std::max(nMost, 1), "Probes");
    y->applyNiceNumbers();
    y->setLabelFormat("%d");
    Attach(chart, series, x, y);
}

// The gene as a grey bar along the bottom and each selected probe as a segment above it.
void CResultCharts::ShowGene(int iGene) {
    QChart* chart = PositionChart();
    if (!m_snapshot || iGene < 0 || iGene >= static_cast<int>(m_snapshot->vGenes.size())) {
        ClearChart(chart, "Probe positions: select a gene in a table");
        return;
    }
    const Gene& gene = m_snapshot->vGenes[iGene];
    const int t = static_cast<int>(gene.vSeq.size());
    const int L = m_snapshot->params.iProbeLength;
    std::vector<int> vStarts;
    for (const ProbeRecord& probe : m_snapshot->result.vProbes)
        if (probe.iGene == iGene && probe.bSelected) vStarts.push_back(probe.iStart);
    std::sort(vStarts.begin(), vStarts.end());
    ClearChart(chart, QString("Probe positions in %1 (%2 bases, %3 probes)")
                          .arg(QString::fromStdString(gene.strName))
                          .arg(t)
                          .arg(vStarts.size()));

    QValueAxis* x = AddAxis(chart, Qt::AlignBottom, 1, std::max(t, 2), "Position in the gene");
    x->setLabelFormat("%d");
    QValueAxis* y = AddAxis(chart, Qt::AlignLeft, -1, static_cast<double>(vStarts.size()) + 1, QString());
    y->setVisible(false);
    auto* geneLine = new QLineSeries;
    geneLine->append(1, 0);
    geneLine->append(t, 0);
    geneLine->setPen(QPen(Qt::gray, 6));
    Attach(chart, geneLine, x, y);
    for (std::size_t k = 0; k < vStarts.size(); ++k) {
        auto* segment = new QLineSeries;
        segment->append(vStarts[k] + 1, static_cast<double>(k) + 1);
        segment->append(vStarts[k] + L, static_cast<double>(k) + 1);
        segment->setPen(QPen(QColor(200, 60, 50), 3));
        Attach(chart, segment, x, y);
    }
}

}  // namespace kestrel
