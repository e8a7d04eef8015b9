#include "gui/result_charts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QCursor>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "model/number_text.h"
#include "report/tm_histogram.h"

namespace kestrel {
namespace {

// Up to this many genes the chart has a bar per gene under its name; above, it shows how many
// genes have each number of probes. At the window's first size a name then has a line's room;
// the tool tip over a bar names its gene in full.
constexpr int kMaxNamedBars = 20;
const QColor kBarColor(70, 140, 90);
const QColor kHighlightColor(230, 140, 30);

// A chart draws its titles and labels as rich text: a name goes in as the text it is.
QString ChartText(const QString& strPlain) { return strPlain.toHtmlEscaped(); }

QString Name(const Gene& gene) { return QString::fromStdString(gene.strName); }

QChartView* MakeChartView() {
    auto* view = new QChartView;
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 160);
    return view;
}

// Puts a new, empty chart in the view in place of the old one, which goes with all its axes
// and series: nothing of an earlier design can stay drawn.
QChart* NewChart(QChartView* view, const QString& strTitle) {
    auto* chart = new QChart;
    chart->setTitle(strTitle);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    QChart* former = view->chart();
    view->setChart(chart);
    delete former;
    return chart;
}

// Lays the chart out now rather than at the next turn of the event loop, which may be a message
// box's: until then the chart would show its series without their axes.
void LayOut(QChart* chart) { QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest); }

QValueAxis* AddAxis(QChart* chart, Qt::Alignment alignment, double dMin, double dMax, const QString& strTitle) {
    auto* axis = new QValueAxis;
    axis->setRange(dMin, dMax);
    axis->setTitleText(strTitle);
    axis->setLabelFormat("%g");
    chart->addAxis(axis, alignment);
    return axis;
}

// The tick step of a count axis up to nMost: 1, 2 or 5 times a power of ten, at most five steps.
long long CountStep(long long nMost) {
    for (long long iScale = 1;; iScale *= 10)
        for (long long iFactor : {1, 2, 5})
            if (nMost <= 5 * iFactor * iScale) return iFactor * iScale;
}

// An axis of counts from 0 up to at least nMost whose ticks all fall on whole numbers.
QValueAxis* AddCountAxis(QChart* chart, Qt::Alignment alignment, long long nMost, const QString& strTitle) {
    const long long iStep = CountStep(nMost);
    const long long nSteps = std::max((nMost + iStep - 1) / iStep, 1LL);
    QValueAxis* axis = AddAxis(chart, alignment, 0, static_cast<double>(nSteps * iStep), strTitle);
    axis->setTickCount(static_cast<int>(nSteps) + 1);
    axis->setLabelFormat("%d");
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

// A tool tip shows rich text when it looks like some: a text made rich shows as it is.
QString ToolTipText(const QString& strPlain) {
    return "<p style=\"white-space:pre\">" + strPlain.toHtmlEscaped() + "</p>";
}

// A bar per value over the x axis; the bar iHighlighted (if any) in the highlight colour. Over a
// bar the tool tip says tip(index of the bar).
void AddBars(QChart* chart, QAbstractAxis* x, const std::vector<int>& vValues, int iHighlighted,
             const QString& strYTitle, std::function<QString(int)> tip) {
    auto* bars = new QBarSet(strYTitle);
    bars->setColor(kBarColor);
    bars->setSelectedColor(kHighlightColor);
    for (int iValue : vValues) *bars << iValue;
    if (iHighlighted >= 0) bars->selectBar(iHighlighted);
    auto* series = new QBarSeries;
    series->append(bars);
    series->setBarWidth(1.0);
    QObject::connect(series, &QBarSeries::hovered, series, [tip = std::move(tip)](bool bOver, int iBar) {
        if (bOver)
            QToolTip::showText(QCursor::pos(), ToolTipText(tip(iBar)));
        else
            QToolTip::hideText();
    });
    chart->addAxis(x, Qt::AlignBottom);
    const int nMost = vValues.empty() ? 0 : *std::max_element(vValues.begin(), vValues.end());
    Attach(chart, series, x, AddCountAxis(chart, Qt::AlignLeft, nMost, strYTitle));
}

QString Probes(int n) { return n == 1 ? "1 probe" : QString("%1 probes").arg(n); }

// The category axis keys its bars by their text; a zero-width space per earlier equal name
// keeps repeated and empty names apart, each on its own gene's bar, looking as the name does.
QStringList DistinctLabels(const QStringList& names) {
    std::map<QString, int> seen;
    QStringList labels;
    for (const QString& strName : names) labels << ChartText(strName) + QString(seen[strName]++, QChar(0x200B));
    return labels;
}

}  // namespace

CResultCharts::CResultCharts(QWidget* parent)
    : QWidget(parent), m_tmView(MakeChartView()), m_geneView(MakeChartView()), m_positionView(MakeChartView()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The probes per gene the tallest: room for the gene names under its bars.
    layout->addWidget(m_tmView, 2);
    layout->addWidget(m_geneView, 3);
    layout->addWidget(m_positionView, 2);
    SetSnapshot(nullptr);
}

QChart* CResultCharts::TmChart() const { return m_tmView->chart(); }
QChart* CResultCharts::GeneChart() const { return m_geneView->chart(); }
QChart* CResultCharts::PositionChart() const { return m_positionView->chart(); }

void CResultCharts::SetSnapshot(SnapshotPtr snapshot) {
    m_snapshot = std::move(snapshot);
    m_iGene = -1;
    drawTmDistribution();
    drawProbesPerGene();
    drawProbePositions();
    for (QChart* chart : {TmChart(), GeneChart(), PositionChart()}) LayOut(chart);
}

void CResultCharts::ShowGene(int iGene) {
    m_iGene = iGene;
    drawProbesPerGene();
    drawProbePositions();
    for (QChart* chart : {GeneChart(), PositionChart()}) LayOut(chart);
}

// A histogram of whole degrees over every record of the search, the kept window shaded behind it.
void CResultCharts::drawTmDistribution() {
    QChart* chart = NewChart(m_tmView, "Tm of the screened probes");
    if (!m_snapshot || m_snapshot->result.vProbes.empty()) return;
    const DesignResult& result = m_snapshot->result;
    const TmHistogram bins = TmDegreeHistogram(result);
    if (bins.vCount.empty()) return;
    const std::vector<int>& vCount = bins.vCount;
    const int iLow = bins.iLow;
    const int iHigh = iLow + static_cast<int>(vCount.size());
    const int nMost = *std::max_element(vCount.begin(), vCount.end());

    const QString strXTitle = QString::fromUtf8("Tm (\u00b0C); shaded: kept, %1 to %2")
                                  .arg(QString::fromStdString(FormatFixed(result.dTmWindowFrom, 1)),
                                       QString::fromStdString(FormatFixed(result.dTmWindowTo, 1)));
    QValueAxis* x = AddAxis(chart, Qt::AlignBottom, iLow, iHigh, strXTitle);
    x->setTickType(QValueAxis::TicksDynamic);  // whole degrees
    x->setTickAnchor(0);
    x->setTickInterval(static_cast<double>(CountStep(iHigh - iLow)));
    QValueAxis* y = AddCountAxis(chart, Qt::AlignLeft, nMost, "Probes");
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
}

void CResultCharts::drawProbesPerGene() {
    QChart* chart = NewChart(m_geneView, "Probes per gene");
    if (!m_snapshot) return;
    const std::vector<GeneWindowCounts>& vCounts = m_snapshot->result.vGeneCounts;
    const auto it = std::lower_bound(vCounts.begin(), vCounts.end(), m_iGene,
                                     [](const GeneWindowCounts& counts, int iGene) { return counts.iGene < iGene; });
    const int iSelectedRow = it != vCounts.end() && it->iGene == m_iGene ? static_cast<int>(it - vCounts.begin()) : -1;
    if (vCounts.size() <= static_cast<std::size_t>(kMaxNamedBars))
        drawGeneBars(chart, iSelectedRow);
    else
        drawProbesPerGeneDistribution(chart, iSelectedRow);
}

// A bar per gene of the range, in file order, under the gene's name.
void CResultCharts::drawGeneBars(QChart* chart, int iSelectedRow) {
    QStringList names;
    std::vector<int> vProbes;
    for (const GeneWindowCounts& counts : m_snapshot->result.vGeneCounts) {
        names << Name(m_snapshot->vGenes[counts.iGene]);
        vProbes.push_back(counts[WindowStep::Kept]);
    }
    auto* x = new QBarCategoryAxis;
    x->append(DistinctLabels(names));
    QFont font = x->labelsFont();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    x->setLabelsFont(font);
    x->setLabelsAngle(-90);
    x->setTitleText("Genes of the range");
    AddBars(chart, x, vProbes, iSelectedRow, "Probes",
            [names, vProbes](int i) { return names.value(i) + ": " + Probes(vProbes.at(i)); });
}

// How many genes of the range have 0, 1, 2, ... probes; the selected gene's number highlighted.
void CResultCharts::drawProbesPerGeneDistribution(QChart* chart, int iSelectedRow) {
    const std::vector<GeneWindowCounts>& vCounts = m_snapshot->result.vGeneCounts;
    int nMost = 0;
    for (const GeneWindowCounts& counts : vCounts) nMost = std::max(nMost, counts[WindowStep::Kept]);
    std::vector<int> vGenes(nMost + 1, 0);
    for (const GeneWindowCounts& counts : vCounts) ++vGenes[counts[WindowStep::Kept]];
    QString strXTitle = QString("Probes of a gene (%1 genes)").arg(vCounts.size());
    int iHighlighted = -1;
    if (iSelectedRow >= 0) {
        const GeneWindowCounts& selected = vCounts[iSelectedRow];
        iHighlighted = selected[WindowStep::Kept];
        strXTitle += "; highlighted: " + Name(m_snapshot->vGenes[selected.iGene]);
    }
    // Bar k stands at k; the ticks fall on whole numbers, few enough to read.
    auto* x = new QValueAxis;
    x->setRange(-0.5, nMost + 0.5);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(static_cast<double>(CountStep(nMost)));
    x->setLabelFormat("%d");
    x->setTitleText(ChartText(strXTitle));
    AddBars(chart, x, vGenes, iHighlighted, "Genes", [vGenes](int k) {
        return Probes(k) + ": " + (vGenes.at(k) == 1 ? QString("1 gene") : QString("%1 genes").arg(vGenes.at(k)));
    });
}

// The gene as a grey bar along the bottom and each selected probe as a segment above it.
void CResultCharts::drawProbePositions() {
    if (!m_snapshot || m_iGene < 0 || m_iGene >= static_cast<int>(m_snapshot->vGenes.size())) {
        NewChart(m_positionView, "Probe positions: select a gene in a table");
        return;
    }
    const Gene& gene = m_snapshot->vGenes[m_iGene];
    const int t = static_cast<int>(gene.vSeq.size());
    const int L = m_snapshot->params.iProbeLength;
    std::vector<int> vStarts;
    for (const ProbeRecord& probe : m_snapshot->result.vProbes)
        if (probe.iGene == m_iGene && probe.bSelected) vStarts.push_back(probe.iStart);
    std::sort(vStarts.begin(), vStarts.end());
    QChart* chart = NewChart(
        m_positionView,
        QString("Probe positions in %1 (%2 bases, %3 probes)").arg(ChartText(Name(gene))).arg(t).arg(vStarts.size()));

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
