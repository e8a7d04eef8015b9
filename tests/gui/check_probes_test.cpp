// Design > Check Probes: the table of a probe check in the results area, its refusals and its
// export, driven through the main window.
#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "gui/main_frame.h"
#include "gui/results_area.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

// Drives the probe check through a main window opened on a copy of the example genes. One test
// writes a small probe file, checks it, and verifies the results area's Probe Check tab, its rows
// and target counts, and that the export writes exactly the table text while refusing the probe
// file itself as its target. The other feeds a probe holding a 'U' and expects one message naming
// file, line and probe, and no check tab. Messages go to one member recorder that init resets, so
// message counts hold per test.
class CheckProbesTest : public QObject {
    Q_OBJECT

    ScratchDir m_filesDir;
    RecordingMessages m_messages;

    QString writeFile(const QString& strName, const std::string& strText) {
        return QString::fromStdString(m_filesDir.Write(strName.toStdString(), strText));
    }

private slots:
    static void initMain() { UseTestSettings(); }
    // The recorder is a member shared by every slot, so without this reset one test's messages
    // would count in the next.
    void init() { m_messages = RecordingMessages(); }

    void showsTheCheckTableAndExportsIt() {
        const QString strGenes = CopyExample(m_filesDir);
        CMainFrame frame(m_messages);
        frame.show();
        // Before any check has run there is no table to export.
        QVERIFY(!frame.findChild<QAction*>("exportCheck")->isEnabled());
        QVERIFY(frame.OpenDocumentFile(strGenes));
        // A window of the first gene, and one that no gene holds.
        QFile genes(strGenes);
        QVERIFY(genes.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = genes.readAll().split('\n');
        // lines[1] is the first record's sequence when its header is the first line; cutting it to
        // 40 bases gives a probe lying inside that gene.
        const std::string strWindow = lines[1].left(40).toStdString();
        const QString strProbes =
            writeFile("probes.fa", ">inGene\n" + strWindow + "\n>nowhere\nACGTTGCAACGTAGGCTTACGGATCCAGTTACG\n");
        QVERIFY(frame.CheckProbeFile(strProbes));
        // A successful check shows no message at all.
        QVERIFY(m_messages.vMessages.empty());

        CResultsArea& results = frame.Results();
        QCOMPARE(results.Tabs()->currentWidget(), results.CheckView());
        QCOMPARE(results.Tabs()->tabText(results.Tabs()->currentIndex()), QString("Probe Check"));
        const QAbstractItemModel& table = *results.CheckView()->model();
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.headerData(0, Qt::Horizontal).toString(), QString("probe"));
        QCOMPARE(table.index(0, 0).data().toString(), QString("inGene"));
        QCOMPARE(table.index(0, 2).data().toString(), QString("1"));  // one target
        QCOMPARE(table.index(1, 2).data().toString(), QString("0"));  // none: checked against all

        // The export writes the table as the command line does, never over the probe file.
        QVERIFY(frame.findChild<QAction*>("exportCheck")->isEnabled());
        const QString strTable = FilePath(m_filesDir, "check.tsv");
        QVERIFY(frame.WriteCheckTable(strTable));
        QFile written(strTable);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().toStdString(), results.Check().strTable);
        // Writing the table over the probe file itself is expected to fail with one message that
        // contains "is --check".
        QVERIFY(!frame.WriteCheckTable(strProbes));
        QCOMPARE(m_messages.vMessages.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(m_messages.vMessages[0]).contains("is --check"));
    }

    void refusesABadProbeFileNamingItsLine() {
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        const QString strProbes = writeFile("bad.fa", ">p1\nACGTACGTAC\n>p2\nACGU\n");
        QVERIFY(!frame.CheckProbeFile(strProbes));
        QCOMPARE(m_messages.vMessages.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(m_messages.vMessages[0])
                    .endsWith("bad.fa, line 4: 'U' in probe p2 is not A, C, G, T or N"));
        // An index of -1 means the refused check added no tab to the results area.
        QCOMPARE(frame.Results().Tabs()->indexOf(frame.Results().CheckView()), -1);
    }
};

QTEST_MAIN(CheckProbesTest)
#include "check_probes_test.moc"
