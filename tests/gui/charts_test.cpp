// The charts of the results area: one bar per gene of the range under its own name, a
// distribution for many genes, the selected gene highlighted, whole-number counts, and a new
// design that replaces the old charts cleanly.
#include <QGraphicsTextItem>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "gui/main_frame.h"
#include "gui/result_charts.h"
#include "gui/results_area.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// A finished design in which gene i has vProbes[i] selected probes; named vNames[i] or "gene<i>".
SnapshotPtr SnapshotOfProbeCounts(const std::vector<int>& vProbes, const std::vector<std::string>& vNames = {}) {
    CDesignSnapshot snapshot;
    const int n = static_cast<int>(vProbes.size());
    for (int i = 0; i < n; ++i) {
        const std::string strName = i < static_cast<int>(vNames.size()) ? vNames[i] : "gene" + std::to_string(i);
        snapshot.vGenes.push_back({strName, std::vector<std::uint8_t>(400, 2)});
        GeneWindowCounts counts;
        counts.iGene = i;
        counts[WindowStep::Kept] = vProbes[i];
        counts[WindowStep::Similarity] = 351 - vProbes[i];
        snapshot.result.vGeneCounts.push_back(counts);
        for (int k = 0; k < vProbes[i]; ++k) {
            ProbeRecord probe;
            probe.iGene = i;
            probe.iStart = 60 * k;
            probe.dTm = 80.0 + k;
            snapshot.result.vProbes.push_back(probe);
        }
    }
    snapshot.result.dTmWindowFrom = 80.0;
    snapshot.result.dTmWindowTo = 90.0;
    return std::make_shared<const CDesignSnapshot>(std::move(snapshot));
}

QBarSet* OnlyBarSet(QChart* chart) {
    const QList<QAbstractSeries*> series = chart->series();
    if (series.size() != 1) return nullptr;
    auto* bars = qobject_cast<QAbstractBarSeries*>(series.first());
    return bars && bars->count() == 1 ? bars->barSets().first() : nullptr;
}

QStringList Categories(QChart* chart) {
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) return categories->categories();
    return {};
}

// A count axis labels whole numbers only when every tick falls on one.
bool TicksAreWholeNumbers(QChart* chart) {
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values || values->tickCount() < 2) return false;
        const double dStep = (values->max() - values->min()) / (values->tickCount() - 1);
        if (values->min() != std::floor(values->min()) || dStep < 1.0 || dStep != std::floor(dStep)) return false;
    }
    return !chart->axes(Qt::Vertical).isEmpty();
}

// The texts a chart shows (its titles and labels as drawn, cut short where they do not fit),
// without the zero-width spaces that keep equal names apart.
QStringList ShownTexts(QChart* chart) {
    QStringList texts;
    const std::function<void(QGraphicsItem*)> collect = [&](QGraphicsItem* item) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText().remove(QChar(0x200B));
        for (QGraphicsItem* child : item->childItems()) collect(child);
    };
    collect(chart);
    return texts;
}

// The text a tool tip shows: rich text when it looks like some, as QToolTip decides.
QString ShownToolTip() {
    QTextDocument document;
    document.setHtml(QToolTip::text());
    return Qt::mightBeRichText(QToolTip::text()) ? document.toPlainText() : QToolTip::text();
}

// Hovers bar iBar of the chart's only bar series.
void Hover(QChart* chart, int iBar) {
    auto* bars = qobject_cast<QAbstractBarSeries*>(chart->series().first());
    emit bars->hovered(true, iBar, bars->barSets().first());
}

QImage Picture(QChart* chart) { return chart->scene()->views().first()->grab().toImage(); }

// Calls act with every message the frame shows.
class MessageHook : public IMessageSink {
public:
    std::function<void(const std::string&)> act;
    void ShowMessage(const std::string& strText) override { act(strText); }
};

}  // namespace

class ChartsTest : public QObject {
    Q_OBJECT

    ScratchDir m_filesDir;

private slots:
    static void initMain() { UseTestSettings(); }
    void initTestCase() { QLoggingCategory::setFilterRules("kestrel.trace.debug=false"); }

    // A repeated and an empty gene name, as the reader takes them from a copy of the example.
    void everyGeneHasItsOwnBarUnderItsOwnName() {
        const QString strGenes = EditedExample(
            m_filesDir, "dup.fa", {{">famA3 ", ">famA1 "}, {">kesD DNA polymerase III subunit, partial", ">"}});
        RecordingMessages messages;
        CMainFrame frame(messages);
        QVERIFY(frame.OpenDocumentFile(strGenes));
        frame.OnDesign();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);

        const QAbstractItemModel& genes = *frame.Results().GeneTable()->model();
        QChart* chart = frame.Results().Charts()->GeneChart();
        QBarSet* bars = OnlyBarSet(chart);
        QVERIFY(bars);
        const QStringList categories = Categories(chart);
        QCOMPARE(genes.rowCount(), 12);
        QCOMPARE(bars->count(), 12);
        QCOMPARE(categories.size(), 12);
        for (int r = 0; r < genes.rowCount(); ++r) {
            QCOMPARE(bars->at(r), genes.index(r, CGeneTableModel::ColProbes).data().toDouble());
            QCOMPARE(QString(categories[r]).remove(QChar(0x200B)),
                     genes.index(r, CGeneTableModel::ColGene).data().toString());
        }
        QVERIFY(TicksAreWholeNumbers(chart));

        // The gene of the current row of either table is the highlighted bar.
        frame.Results().GeneTable()->setCurrentIndex(genes.index(6, 0));
        QCOMPARE(OnlyBarSet(frame.Results().Charts()->GeneChart())->selectedBars(), QList<int>{6});
        QCOMPARE(frame.Results().Charts()->PositionChart()->title(),
                 QString("Probe positions in  (%1 bases, 20 probes)").arg(frame.Document().vGenes[6].vSeq.size()));
    }

    // Above the bars a person can read: how many genes have each number of probes, the bar of the
    // selected gene's number highlighted, whole numbers along the bottom.
    void manyGenesShowTheDistributionOfProbesPerGene() {
        std::vector<int> vProbes;
        for (int i = 0; i < 250; ++i) vProbes.push_back(i % 7 == 0 ? 0 : i % 4 + 1);
        CResultCharts charts;
        charts.SetSnapshot(SnapshotOfProbeCounts(vProbes));
        QChart* chart = charts.GeneChart();
        QBarSet* bars = OnlyBarSet(chart);
        QVERIFY(bars);
        QCOMPARE(bars->count(), 5);
        for (int k = 0; k <= 4; ++k)
            QCOMPARE(bars->at(k), static_cast<double>(std::count(vProbes.begin(), vProbes.end(), k)));
        QVERIFY(TicksAreWholeNumbers(chart));
        charts.ShowGene(10);  // 3 probes
        QCOMPARE(OnlyBarSet(charts.GeneChart())->selectedBars(), QList<int>{3});
        Hover(charts.GeneChart(), 3);
        QCOMPARE(ShownToolTip(), QString("3 probes: %1 genes").arg(std::count(vProbes.begin(), vProbes.end(), 3)));
    }

    // In the window as it first opens, every label of the probes per gene reads in full: the
    // names of the most genes that still get a bar each, and the numbers of many genes'
    // probes.
    void probesPerGeneLabelsReadInFullAtTheFirstWindowSize_data() {
        QTest::addColumn<std::vector<int>>("probes");
        QTest::addColumn<QStringList>("labels");
        QStringList names;
        for (int i = 0; i < 20; ++i) names << QString("gene%1").arg(i);
        QTest::newRow("20 genes by name") << std::vector<int>(20, 3) << names;
        std::vector<int> vMany;
        for (int i = 0; i < 250; ++i) vMany.push_back(i % 21);
        QTest::newRow("40 genes") << std::vector<int>(40, 3) << QStringList({"0", "1", "2", "3"});
        QTest::newRow("250 genes up to 20 probes") << vMany << QStringList({"0", "5", "10", "15", "20"});
    }
    void probesPerGeneLabelsReadInFullAtTheFirstWindowSize() {
        QFETCH(std::vector<int>, probes);
        QFETCH(QStringList, labels);
        RecordingMessages messages;
        CMainFrame frame(messages);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.Results().SetSnapshot(SnapshotOfProbeCounts(probes));
        QApplication::processEvents();
        const QStringList shown = ShownTexts(frame.Results().Charts()->GeneChart());
        for (const QString& strLabel : labels) QVERIFY2(shown.contains(strLabel), qPrintable(shown.join(" | ")));
    }

    // Names that look like markup show as written on the bars, in the tool tips, in the titles.
    void geneNamesShowAsWritten() {
        const std::vector<std::string> vNames{"<b>x", "a&amp;b", "<img", "", "<b>x", "&lt;i&gt;"};
        CResultCharts charts;
        charts.resize(900, 1500);  // room for the names under the bars
        charts.show();
        charts.SetSnapshot(SnapshotOfProbeCounts({1, 2, 3, 0, 2, 1}, vNames));
        QApplication::processEvents();
        const QStringList shown = ShownTexts(charts.GeneChart());
        for (const std::string& strName : vNames)
            QVERIFY2(shown.contains(QString::fromStdString(strName)), qPrintable(shown.join(" | ")));
        Hover(charts.GeneChart(), 1);
        QCOMPARE(ShownToolTip(), QString("a&amp;b: 2 probes"));
        Hover(charts.GeneChart(), 0);
        QCOMPARE(ShownToolTip(), QString("<b>x: 1 probe"));
        charts.ShowGene(2);
        QVERIFY2(ShownTexts(charts.PositionChart()).contains("Probe positions in <img (400 bases, 3 probes)"),
                 qPrintable(ShownTexts(charts.PositionChart()).join(" | ")));

        std::vector<int> vProbes(30, 1);
        vProbes[0] = 2;
        charts.SetSnapshot(SnapshotOfProbeCounts(vProbes, vNames));
        charts.ShowGene(1);
        QApplication::processEvents();
        QVERIFY2(ShownTexts(charts.GeneChart()).contains("Probes of a gene (30 genes); highlighted: a&amp;b"),
                 qPrintable(ShownTexts(charts.GeneChart()).join(" | ")));
    }

    void countAxesShowWholeNumbers_data() {
        QTest::addColumn<std::vector<int>>("probes");
        QTest::newRow("no gene has a probe") << std::vector<int>{0, 0, 0};
        QTest::newRow("one probe") << std::vector<int>{0, 1};
        QTest::newRow("three probes") << std::vector<int>{3, 2};
        QTest::newRow("many probes") << std::vector<int>{137, 12, 58};
    }
    void countAxesShowWholeNumbers() {
        QFETCH(std::vector<int>, probes);
        CResultCharts charts;
        charts.SetSnapshot(SnapshotOfProbeCounts(probes));
        QVERIFY(TicksAreWholeNumbers(charts.GeneChart()));
        if (!charts.TmChart()->series().isEmpty()) QVERIFY(TicksAreWholeNumbers(charts.TmChart()));
    }

    // While "Probes designed." of the second design is open the charts show that design alone,
    // as a window that never showed another one draws it.
    void nextDesignReplacesTheChartsCleanly() {
        const QString strFirst = CopyExample(m_filesDir);
        QFile example(strFirst);
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QList<QByteArray> records = example.readAll().split('>');
        const QString strSecond = QString::fromStdString(
            m_filesDir.Write("second.fa", (">" + records[6] + ">" + records[7] + ">" + records[8]).toStdString()));

        MessageHook messages;
        CMainFrame frame(messages);
        frame.resize(1100, 760);
        frame.show();
        QList<QImage> shown;
        CResultCharts& charts = *frame.Results().Charts();
        messages.act = [&](const std::string&) { shown = {Picture(charts.TmChart()), Picture(charts.GeneChart())}; };
        for (const QString& strGenes : {strFirst, strSecond}) {
            QVERIFY(frame.OpenDocumentFile(strGenes));
            frame.OnDesign();
            QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);
        }
        QCOMPARE(shown.size(), 2);

        CResultCharts fresh;
        fresh.resize(charts.size());
        fresh.show();
        fresh.SetSnapshot(frame.Results().Snapshot());
        QApplication::processEvents();
        QVERIFY(shown[0] == Picture(fresh.TmChart()));
        QVERIFY(shown[1] == Picture(fresh.GeneChart()));
    }
};

QTEST_MAIN(ChartsTest)
#include "charts_test.moc"
