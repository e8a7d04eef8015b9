/*
 * Runs designs from the main window and compares them with the headless kestrel-design binary:
 * each run's report, written beside the gene file, is read without its clock values and must match
 * the other line for line. Event filters on the view record what it paints, alone or paired with
 * the status label, so the tests can check the order of progress texts and that the status count
 * never runs ahead of the gene shown. Further tests cover common probes over isoform groups,
 * reading the groups as the design starts, and a design with no genes loaded. Each design waits up
 * to two minutes to finish.
 */
#include <QAction>
#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <set>
#include <utility>
#include <vector>

#include "gui/kestrel_view.h"
#include "gui/main_frame.h"
#include "gui/results_area.h"
#include "tests/support/report_text.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Every text the view paints, in order, without repeats.
class PaintedTexts : public QObject {
public:
    // As the view's event filter, this object sees every paint event of the view before the view
    // handles it.
    explicit PaintedTexts(CKestrelView& view) : m_view(view) { view.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Only a text unlike the last one recorded is appended, so back-to-back paints of one text
        // count once; a text that returns after another is recorded again.
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != m_view.Text()))
            texts << m_view.Text();
        // Returning false lets the paint go on to the view unchanged.
        return false;
    }
    QStringList texts;

private:
    CKestrelView& m_view;
};

// The view's text and the status bar's each time the view paints.
class ViewAndStatus : public QObject {
public:
    // Unlike PaintedTexts, every paint is recorded, repeats included, pairing the view's text with
    // the status label's text at that moment.
    ViewAndStatus(CKestrelView& view, const QLabel& status) : m_view(view), m_status(status) {
        view.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) shown.emplace_back(m_view.Text(), m_status.text());
        return false;
    }
    std::vector<std::pair<QString, QString>> shown;

private:
    CKestrelView& m_view;
    const QLabel& m_status;
};

// The report's lines, its clock lines without their values.
QStringList ReportLines(const QString& strPath) {
    const std::string strReport = kestrel::testing::ReadFile(strPath.toStdString());
    // Splitting on '\n' alone keeps any '\r' at the ends of lines, which is why a later check
    // looks for "N Genes\t7\r".
    return QString::fromStdString(kestrel::testing::WithoutClockLines(strReport)).split('\n');
}

// The same design written by the headless program.
bool WriteReferenceReport(const QString& strGeneFile) {
    // Runs the binary to completion; it writes its report to the gene file's path plus ".out", the
    // same path the window writes, so the window's report must be moved away first.
    return QProcess::execute(KESTREL_DESIGN_BIN, {strGeneFile}) == 0;
}

}  // namespace

class DesignEndToEndTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseTestSettings(); }

private:
    ScratchDir m_filesDir;

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules("kestrel.trace.debug=false"); }

    void designFromTheWindowWritesTheSameReportAsTheHeadlessRun() {
        const QString strGeneFile = CopyExample(m_filesDir);
        RecordingMessages messages;
        CMainFrame frame(messages);
        frame.show();
        PaintedTexts painted(frame.View());
        QVERIFY(frame.OpenDocumentFile(strGeneFile));
        // The gene count is taken before designing to build the expected sequence of painted
        // texts.
        const int n = frame.Document().GeneCount();

        frame.OnDesign();
        QVERIFY(frame.IsDesignRunning());
        // While the design runs, the test expects these actions disabled, so nothing can open or
        // change a document under the run.
        for (const char* pszAction : {"new", "open", "design", "parameters"})
            QVERIFY2(!frame.findChild<QAction*>(pszAction)->isEnabled(), pszAction);
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);
        QCOMPARE(messages.vMessages, std::vector<std::string>{"Probes designed."});
        QVERIFY(frame.findChild<QAction*>("design")->isEnabled());

        QStringList expected;
        // One text per gene, in gene order and ending in a newline, then the two closing texts.
        for (int i = 0; i < n; ++i) expected << QString("Working on gene %1\n").arg(i);
        expected << "Design probes for groups"
                 << "Design Complete";
        // Empty texts are dropped before comparing, so paints with no text do not count.
        painted.texts.removeAll(QString());
        QCOMPARE(painted.texts, expected);

        const QString strReport = strGeneFile + ".out";
        const QString strWindowReport = FilePath(m_filesDir, "window.out");
        // Moving the window's report clears its path for the headless run, which writes the same
        // file name.
        QVERIFY(QFile::rename(strReport, strWindowReport));
        QVERIFY(WriteReferenceReport(strGeneFile));
        const QStringList windowLines = ReportLines(strWindowReport);
        QVERIFY(windowLines.size() > 10);
        QCOMPARE(windowLines, ReportLines(strReport));
    }

    // While the view says which gene is being worked on, the status bar counts the genes
    // searched, and never that one among them.
    void statusBarCountsTheGenesSearchedBesideTheView() {
        RecordingMessages messages;
        CMainFrame frame(messages);
        frame.show();
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        ViewAndStatus recorder(frame.View(), *frame.findChild<QLabel*>("statusText"));
        frame.OnDesign();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);

        // Both patterns are anchored, so the view must show exactly one working line and the
        // status must start with the searched count.
        const QRegularExpression working("^Working on gene (\\d+)\n$");
        const QRegularExpression searched("^Designing: (\\d+) of 12 genes searched ");
        std::set<int> genes;
        for (const auto& [strView, strStatus] : recorder.shown) {
            const QRegularExpressionMatch gene = working.match(strView);
            if (!gene.hasMatch()) continue;
            const QRegularExpressionMatch count = searched.match(strStatus);
            const QString strBoth = strView + " | " + strStatus;
            QVERIFY2(count.hasMatch(), qPrintable(strBoth));
            // While gene k is shown, at most k genes may be counted searched: gene 3 beside "4 of
            // 12 genes searched" fails.
            QVERIFY2(count.captured(1).toInt() <= gene.captured(1).toInt(), qPrintable(strBoth));
            genes.insert(gene.captured(1).toInt());
        }
        // Every one of the 12 genes must have been shown at least once beside a matching status.
        QCOMPARE(genes.size(), std::size_t{12});
    }

    // Common probes from the window are the headless run's with the same options, and the results
    // name the groups.
    void commonProbesFromTheWindowAreTheHeadlessOnes() {
        const QString strGeneFile = FilePath(m_filesDir, "isoforms.fa");
        // QFile::copy does not overwrite an existing file, so any copy left from an earlier run is
        // removed first.
        QFile::remove(strGeneFile);
        QVERIFY(QFile::copy(KESTREL_SOURCE_DIR "/examples/isoforms.fa", strGeneFile));
        RecordingMessages messages;
        CMainFrame frame(messages);
        QVERIFY(frame.OpenDocumentFile(strGeneFile));
        // The headless run below gets the same grouping through --groups headers and
        // --common-probes.
        frame.Document().grouping = {.source = GroupSource::Headers, .bCommonProbes = true};
        frame.OnDesign();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);
        QCOMPARE(messages.vMessages, std::vector<std::string>{"Probes designed."});
        QCOMPARE(frame.Results().Snapshot()->vGenes.front().strName, std::string("ENSKESG00000000001.1"));

        const QString strWindowReport = FilePath(m_filesDir, "isoforms-window.out");
        QFile::remove(strWindowReport);
        QVERIFY(QFile::rename(strGeneFile + ".out", strWindowReport));
        QCOMPARE(
            QProcess::execute(KESTREL_DESIGN_BIN, {"--quiet", "--groups", "headers", "--common-probes", strGeneFile}),
            0);
        const QStringList windowLines = ReportLines(strWindowReport);
        // Seven genes in the report shows that the grouping took effect rather than every sequence
        // counting as its own gene.
        QVERIFY(windowLines.contains("N Genes\t7\r"));
        QCOMPARE(windowLines, ReportLines(strGeneFile + ".out"));

        // The genes table counts every window once, those some isoform lacks in a column of their
        // own: KESE's isoforms share nothing, and that step took all its windows.
        const QAbstractItemModel& genes = *frame.Results().GeneTable()->model();
        QCOMPARE(genes.headerData(genes.columnCount() - 1, Qt::Horizontal).toString(),
                 QString("Not in every sequence"));
        for (int r = 0; r < genes.rowCount(); ++r) {
            // Probes plus every step column must equal the windows column, so each window is
            // counted in exactly one column.
            int nSum = genes.index(r, CGeneTableModel::ColProbes).data().toInt();
            for (int c = CGeneTableModel::ColFirstStep; c < genes.columnCount(); ++c)
                nSum += genes.index(r, c).data().toInt();
            QCOMPARE(nSum, genes.index(r, CGeneTableModel::ColWindows).data().toInt());
        }
        QCOMPARE(genes.index(4, CGeneTableModel::ColLastStep).data().toString(), QString("not in every sequence"));
    }

    // The groups are read as the design starts: the group file's refusal stops it there, and the
    // warnings of a grouping join those of the input.
    void designReadsTheGroupsAsItStarts() {
        RecordingMessages messages;
        CMainFrame frame(messages);
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        // The file is never written, so reading the groups must fail.
        const std::string strMissing = m_filesDir.File("missing.tsv");
        frame.Document().grouping = {.source = GroupSource::File, .strGroupFile = strMissing};
        frame.OnDesign();
        // The refusal comes at once: no run starts and exactly one message names the missing file.
        QVERIFY(!frame.IsDesignRunning());
        QCOMPARE(messages.vMessages.size(), std::size_t{1});
        QVERIFY2(messages.vMessages.front().find(strMissing) != std::string::npos, messages.vMessages.front().c_str());

        messages.vMessages.clear();
        frame.Document().grouping = {.source = GroupSource::Headers};  // the example's headers name no gene
        frame.OnDesign();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);
        QCOMPARE(messages.vMessages, std::vector<std::string>{"Probes designed."});
        // The grouping's warning is counted on the input warnings button beside those of the
        // input.
        QCOMPARE(frame.findChild<QToolButton*>("inputWarnings")->text(), QString("1 warning"));
        // With no gene named by the headers, each gene ends up as a group of its own.
        QCOMPARE(frame.Document().groups.GroupCount(), frame.Document().GeneCount());
    }

    void designWithoutGenesSaysSo() {
        RecordingMessages messages;
        CMainFrame frame(messages);
        frame.OnDesign();
        // With nothing opened, the design ends with one message and leaves the view's text empty.
        QTRY_VERIFY(!frame.IsDesignRunning());
        QCOMPARE(messages.vMessages, std::vector<std::string>{"No Valid Gene File Loaded."});
        QCOMPARE(frame.View().Text(), QString());
    }
};

QTEST_MAIN(DesignEndToEndTest)
#include "design_end_to_end_test.moc"
