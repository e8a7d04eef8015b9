#include <QAction>
#include <QLoggingCategory>
#include <QProcess>
#include <QtTest>

#include "gui/kestrel_view.h"
#include "gui/main_frame.h"
#include "tests/support/report_text.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Every text the view paints, in order, without repeats.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(CKestrelView& view) : m_view(view) { view.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != m_view.Text()))
            texts << m_view.Text();
        return false;
    }
    QStringList texts;

private:
    CKestrelView& m_view;
};

// The report's lines, its clock lines without their values.
QStringList ReportLines(const QString& strPath) {
    const std::string strReport = kestrel::testing::ReadFile(strPath.toStdString());
    return QString::fromStdString(kestrel::testing::WithoutClockLines(strReport)).split('\n');
}

// The same design written by the headless program.
bool WriteReferenceReport(const QString& strGeneFile) {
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
        const int n = frame.Document().GeneCount();

        frame.OnDesign();
        QVERIFY(frame.IsDesignRunning());
        for (const char* pszAction : {"new", "open", "design", "parameters"})
            QVERIFY2(!frame.findChild<QAction*>(pszAction)->isEnabled(), pszAction);
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);
        QCOMPARE(messages.vMessages, std::vector<std::string>{"Probes designed."});
        QVERIFY(frame.findChild<QAction*>("design")->isEnabled());

        QStringList expected;
        for (int i = 0; i < n; ++i) expected << QString("Working on gene %1\n").arg(i);
        expected << "Design probes for groups"
                 << "Design Complete";
        painted.texts.removeAll(QString());
        QCOMPARE(painted.texts, expected);

        const QString strReport = strGeneFile + ".out";
        const QString strWindowReport = FilePath(m_filesDir, "window.out");
        QVERIFY(QFile::rename(strReport, strWindowReport));
        QVERIFY(WriteReferenceReport(strGeneFile));
        const QStringList windowLines = ReportLines(strWindowReport);
        QVERIFY(windowLines.size() > 10);
        QCOMPARE(windowLines, ReportLines(strReport));
    }

    void designWithoutGenesSaysSo() {
        RecordingMessages messages;
        CMainFrame frame(messages);
        frame.OnDesign();
        QTRY_VERIFY(!frame.IsDesignRunning());
        QCOMPARE(messages.vMessages, std::vector<std::string>{"No Valid Gene File Loaded."});
        QCOMPARE(frame.View().Text(), QString());
    }
};

QTEST_MAIN(DesignEndToEndTest)
#include "design_end_to_end_test.moc"
