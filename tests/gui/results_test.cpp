// The desktop program's results, progress and stop, driven through the main window.
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtTest>
#include <random>

#include "gui/export_dlg.h"
#include "gui/kestrel_view.h"
#include "gui/main_frame.h"
#include "gui/result_charts.h"
#include "gui/results_area.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Decodes as Latin-1 and drops empty lines; a '\r' stays at the end of each line for callers to
// strip. An unreadable file gives one line naming it, so comparisons fail with the path in the
// output.
QStringList FileLines(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) return {"cannot read " + strPath};
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QByteArray FileBytes(const QString& strPath) {
    QFile file(strPath);
    // Raw bytes, so line endings and encoding are compared as written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("cannot read");
}

// The report's probe rows as the probe table shows them: gene, start, GC %, similarity, free
// energy, contiguous match, sequence.
QStringList ReportProbeRows(const QString& strReport) {
    QStringList rows;
    bool bInside = false;
    for (QString strLine : FileLines(strReport)) {
        // Strips the '\r' that FileLines leaves, so the section markers and fields compare as
        // text.
        strLine.remove('\r');
        if (strLine == "End Unique Probes") break;
        // The header line that starts with GeneID is skipped.
        if (bInside && !strLine.startsWith("GeneID")) {
            const QStringList f = strLine.split('\t');
            // Reorders the report's fields into table order: report field 6 becomes the third
            // value, field 3 the fourth, and so on.
            rows << QStringList{f[0], f[1], f[6], f[3], f[4], f[8], f[9]}.join('\t');
        }
        // Set after the line is handled, so the "Begin Unique Probes" line itself is never parsed
        // as a row.
        bInside |= strLine == "Begin Unique Probes";
    }
    return rows;
}

// Reads the display text of the given columns row by row, tab-joined, so two models compare by
// what they show.
QStringList TableRows(const QAbstractItemModel& model, const QList<int>& columns) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList fields;
        for (int c : columns) fields << model.index(r, c).data().toString();
        rows << fields.join('\t');
    }
    return rows;
}

// Enough random genes that a design takes many seconds.
QString WriteLargeGeneFile(const ScratchDir& dir) {
    // A fixed seed gives the same file on every run: 150 genes of 2000 random bases, 300000 bases
    // in all.
    std::mt19937 rng(3);
    QByteArray text;
    for (int g = 0; g < 150; ++g) {
        text += ">gene" + QByteArray::number(g) + "\n";
        for (int i = 0; i < 2000; ++i) text += "ACGT"[rng() % 4];
        text += "\n";
    }
    const QString strPath = FilePath(dir, "large.fa");
    QFile file(strPath);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return strPath;
}

// The window's own label, not QStatusBar's temporary message.
QString StatusText(CMainFrame& frame) { return frame.findChild<QLabel*>("statusText")->text(); }

// A copy of a bundled example opened in the window with a grouping, and the options that give
// kestrel-design the same design: groups from the headers, or from a file that names some genes of
// genes.fa and a name no gene has (two warnings); common probes.
QStringList OpenGrouped(CMainFrame& frame, const ScratchDir& dir, const QString& strExample, const QString& strGroups,
                        bool bCommon) {
    const QString strGenes = FilePath(dir, strExample);
    // QFile::copy does not replace an existing file, so an earlier copy is removed first.
    QFile::remove(strGenes);
    QFile::copy(KESTREL_SOURCE_DIR "/examples/" + strExample, strGenes);
    // An empty list tells the caller the open failed; callers check for it.
    if (!frame.OpenDocumentFile(strGenes)) return {};
    GroupingChoice& grouping = frame.Document().grouping;
    // Replaces the whole grouping, so everything but bCommonProbes starts at its default.
    grouping = {.bCommonProbes = bCommon};
    QStringList options;
    if (strGroups == "headers") {
        grouping.source = GroupSource::Headers;
        options << "--groups"
                << "headers";
    } else if (strGroups == "file") {
        grouping.source = GroupSource::File;
        // famA1 and famA2 go to group A; omega names no gene, which raises a warning.
        grouping.strGroupFile = dir.Write("groups.tsv", "famA1\tA\nfamA2\tA\nomega\tX\n");
        options << "--groups" << QString::fromStdString(grouping.strGroupFile);
    }
    if (bCommon) options << "--common-probes";
    // The gene file goes last, as kestrel-design's positional argument;
    // saveHtmlWritesThePageOfTheHeadlessProgram reads it back with last().
    return options << strGenes;
}

}  // namespace

// Drives designs through the main window and compares its tables, charts, exports and saved pages
// with the report and with kestrel-design run on the same input.
class ResultsTest : public QObject {
    Q_OBJECT

    ScratchDir m_filesDir;
    RecordingMessages m_messages;

    void design(CMainFrame& frame) {
        // OnDesign only starts the run; QTRY polls the event loop for up to 120 seconds, so
        // progress signals and the end-of-run handlers get to run.
        frame.OnDesign();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.IsDesignRunning(), 120000);
    }

private slots:
    static void initMain() { UseTestSettings(); }
    // Keeps trace output out of the test log; traceIsOffByDefault changes the rules and puts this
    // back.
    void initTestCase() { QLoggingCategory::setFilterRules("kestrel.trace.debug=false"); }
    void init() {
        // A fresh recorder also resets vQuestions and bYes, which several slots change.
        m_messages = RecordingMessages();
        QSettings(kSettingsOrganization, kSettingsApplication).clear();
    }

    void tablesAndChartsShowTheReportsDesign() {
        const QString strGenes = CopyExample(m_filesDir);
        CMainFrame frame(m_messages);
        frame.show();
        QVERIFY(frame.OpenDocumentFile(strGenes));
        design(frame);
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"Probes designed."});
        // The report path is shown with the platform's separators.
        QCOMPARE(StatusText(frame), "Report: " + QDir::toNativeSeparators(strGenes + ".out"));

        CResultsArea& results = frame.Results();
        QAbstractItemModel& probes = *results.ProbeTable()->model();
        const QStringList reportRows = ReportProbeRows(strGenes + ".out");
        QVERIFY(reportRows.size() > 10);
        // Columns 2 and 7 are not in the report, so they are left out of the comparison.
        QCOMPARE(TableRows(probes, {0, 1, 3, 4, 5, 6, 8}), reportRows);

        // Per gene: the probes column is the gene's report rows and the step columns add up.
        QAbstractItemModel& genes = *results.GeneTable()->model();
        QCOMPARE(genes.rowCount(), 12);
        for (int r = 0; r < genes.rowCount(); ++r) {
            const QString strGene = genes.index(r, CGeneTableModel::ColGene).data().toString();
            int nSum = genes.index(r, CGeneTableModel::ColProbes).data().toInt();
            // The columns from ColFirstStep to the last count each gene's windows per step; with
            // the probes column they must add up to ColWindows.
            for (int c = CGeneTableModel::ColFirstStep; c < genes.columnCount(); ++c)
                nSum += genes.index(r, c).data().toInt();
            QCOMPARE(nSum, genes.index(r, CGeneTableModel::ColWindows).data().toInt());
            QCOMPARE(genes.index(r, CGeneTableModel::ColProbes).data().toInt(),
                     reportRows.filter(QRegularExpression("^" + strGene + "\t")).size());
            QCOMPARE(genes.index(r, CGeneTableModel::ColLastStep).data().toString().isEmpty(),
                     genes.index(r, CGeneTableModel::ColProbes).data().toInt() > 0);
        }

        // The filter keeps one gene's rows; sorting by Tm orders them by number.
        results.GeneFilter()->setText("famA2");
        QVERIFY(probes.rowCount() > 0);
        for (int r = 0; r < probes.rowCount(); ++r) QCOMPARE(probes.index(r, 0).data().toString(), QString("famA2"));
        results.ProbeTable()->sortByColumn(CProbeTableModel::ColTm, Qt::AscendingOrder);
        for (int r = 1; r < probes.rowCount(); ++r)
            QVERIFY(probes.index(r - 1, 2).data(kSortRole).toDouble() <= probes.index(r, 2).data(kSortRole).toDouble());

        // Copy: the selected rows as tab-separated lines.
        results.ProbeTable()->setFocus();
        results.ProbeTable()->selectRow(0);
        results.ProbeTable()->selectionModel()->select(probes.index(1, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        results.ProbeTable()->findChild<QAction*>("copyProbeRows")->trigger();
        const QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), 2);
        // A copied line holds all nine columns, not only those in the report.
        QCOMPARE(copied[0], TableRows(probes, {0, 1, 2, 3, 4, 5, 6, 7, 8}).at(0));

        // Charts: the Tm histogram and the bars are drawn; a row shows its gene's positions.
        QVERIFY(!results.Charts()->TmChart()->series().isEmpty());
        QVERIFY(!results.Charts()->GeneChart()->series().isEmpty());
        results.ProbeTable()->setCurrentIndex(probes.index(0, 0));
        QVERIFY(results.Charts()->PositionChart()->title().contains("famA2"));
        // All rows still belong to famA2 under the filter: one series for the gene plus one per
        // probe.
        QCOMPARE(results.Charts()->PositionChart()->series().size(), 1 + probes.rowCount());

        // The window's Copy (Ctrl+C, the tool bar) copies the selected rows of the table shown.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // Row 0 is still selected from before, so this gives the same two rows as the copy above.
        results.ProbeTable()->selectionModel()->select(probes.index(1, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Cleared first, so a match shows the key press did the copying.
        QApplication::clipboard()->clear();
        QTest::keyClick(results.ProbeTable(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts), copied);
        auto* copy = frame.findChild<QAction*>("copy");
        QVERIFY(frame.findChild<QToolBar*>("toolBar")->actions().contains(copy));
        results.Tabs()->setCurrentWidget(results.GeneTable());
        // Copy follows the tab shown: the gene table has no selection yet.
        QVERIFY(!copy->isEnabled());
        results.GeneTable()->selectionModel()->select(genes.index(3, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(copy->isEnabled());
        copy->trigger();
        QList<int> geneColumns;
        for (int c = 0; c < genes.columnCount(); ++c) geneColumns << c;
        // One row copied, ending with a newline.
        QCOMPARE(QApplication::clipboard()->text(), TableRows(genes, geneColumns).at(3) + "\n");
        results.Tabs()->setCurrentIndex(0);

        // A picture of the window for looking at by hand; nothing is checked against it.
        frame.grab().save(KESTREL_BINARY_DIR "/results_window.png");
    }

    // The tables sort and filter themselves; their rows are those of the plain way, a sort filter
    // proxy over the sort keys, after every step of a run of sorts (ties keep the order so far).
    void tablesSortAndFilterAsASortFilterProxyDoes() {
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        design(frame);
        const SnapshotPtr snapshot = frame.Results().Snapshot();
        CProbeTableModel probes, probeSource;
        CGeneTableModel genes, geneSource;
        using Pair = std::pair<CSnapshotTableModel*, CSnapshotTableModel*>;
        for (auto [model, source] : {Pair{&probes, &probeSource}, Pair{&genes, &geneSource}}) {
            // Each model gets its own source model over the same snapshot, so sorting one never
            // changes the other.
            model->SetSnapshot(snapshot);
            source->SetSnapshot(snapshot);
            QSortFilterProxyModel plain;
            plain.setSourceModel(source);
            plain.setSortRole(kSortRole);
            plain.setFilterCaseSensitivity(Qt::CaseInsensitive);
            QList<int> columns;
            for (int c = 0; c < model->columnCount(); ++c) columns << c;
            // From the last column down to -1, each sort applied on top of the one before; -1
            // restores the source order in QSortFilterProxyModel. Equal keys must keep the order
            // so far in both models.
            for (int c = model->columnCount() - 1; c >= -1; --c)
                for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                    model->sort(c, order);
                    plain.sort(c, order);
                    QCOMPARE(TableRows(*model, columns), TableRows(plain, columns));
                }
            model->sort(CProbeTableModel::ColTm, Qt::DescendingOrder);
            plain.sort(CProbeTableModel::ColTm, Qt::DescendingOrder);
            // "FAMA" checks that case is ignored; "" lifts the filter. The proxy filters on its
            // default key column, column 0.
            for (const QString strFilter : {"FAMA", "b2", ""}) {
                model->SetGeneFilter(strFilter);
                plain.setFilterFixedString(strFilter);
                QCOMPARE(TableRows(*model, columns), TableRows(plain, columns));
            }
        }
    }

    void exportWritesTheSameFastaAsTheHeadlessProgram_data() {
        QTest::addColumn<bool>("antisense");
        QTest::addColumn<bool>("common");
        QTest::newRow("sense") << false << false;
        QTest::newRow("antisense") << true << false;
        QTest::newRow("common probes") << false << true;
    }
    void exportWritesTheSameFastaAsTheHeadlessProgram() {
        QFETCH(bool, antisense);
        QFETCH(bool, common);
        CMainFrame frame(m_messages);
        // Export waits for a finished design.
        QVERIFY(!frame.findChild<QAction*>("exportFasta")->isEnabled());
        // Common probes use isoforms.fa with header groups; the other rows use no grouping.
        const QStringList input = common ? OpenGrouped(frame, m_filesDir, "isoforms.fa", "headers", true)
                                         : OpenGrouped(frame, m_filesDir, "genes.fa", "", false);
        QVERIFY(!input.isEmpty());
        design(frame);
        QVERIFY(frame.findChild<QAction*>("exportFasta")->isEnabled());
        // One file per data row, so rows never read each other's output.
        const QString strWindowFasta = FilePath(m_filesDir, QString("window-%1.fa").arg(QTest::currentDataTag()));
        WhenModal<CExportDlg>([&](CExportDlg& dialog) {
            dialog.PathEdit()->setText(strWindowFasta);
            dialog.AntisenseButton()->setChecked(antisense);
            dialog.accept();
        });
        frame.OnExportFasta();
        // The same input and options as the window, plus --quiet; --antisense goes first when
        // chosen.
        QStringList args = QStringList{"--quiet", "--fasta", FilePath(m_filesDir, "cli.fa"), "--output",
                                       FilePath(m_filesDir, "cli.out")} +
                           input;
        if (antisense) args.prepend("--antisense");
        // QProcess::execute returns the exit code, or a negative value if the program crashed or
        // did not start.
        QCOMPARE(QProcess::execute(KESTREL_DESIGN_BIN, args), 0);
        QCOMPARE(FileBytes(strWindowFasta), FileBytes(FilePath(m_filesDir, "cli.fa")));
        // The strand written in the headers follows the dialog's choice.
        QVERIFY(FileBytes(strWindowFasta).contains(antisense ? " strand=antisense" : " strand=sense"));
        QCOMPARE(FileBytes(strWindowFasta).contains(" group_sequences="), common);
    }

    // The path's label is the edit's buddy (Alt+F), not a literal "&File:"; the strand chosen last
    // is the one offered next, in this window and the next.
    void exportDialogNamesItsFileAndKeepsTheStrand() {
        CExportDlg dialog("probes.fa", ProbeStrand::Sense);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.AntisenseButton()->setFocus();
        // Focus starts on another control, so a move to the path edit can only come from the
        // buddy's mnemonic.
        QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dialog.PathEdit());
        dialog.close();

        const QString strGenes = CopyExample(m_filesDir);
        QList<bool> offered;
        // Window 0 offers sense, then gets antisense, then sense; window 1 must offer that last
        // choice. The expected list is false, true, false.
        for (int iWindow = 0; iWindow < 2; ++iWindow) {
            CMainFrame frame(m_messages);
            QVERIFY(frame.OpenDocumentFile(strGenes));
            design(frame);
            for (bool bAntisense : {true, false}) {
                WhenModal<CExportDlg>([&](CExportDlg& export_) {
                    offered << export_.AntisenseButton()->isChecked();
                    // offered already holds this dialog's entry, so the files are strand1.fa,
                    // strand2.fa and strand3.fa.
                    export_.PathEdit()->setText(FilePath(m_filesDir, QString("strand%1.fa").arg(offered.size())));
                    if (iWindow == 0)
                        (bAntisense ? export_.AntisenseButton() : export_.SenseButton())->setChecked(true);
                    export_.accept();
                });
                frame.OnExportFasta();
                // One export is enough in the second window.
                if (iWindow == 1) break;
            }
        }
        QCOMPARE(offered, QList<bool>({false, true, false}));
    }

    void saveHtmlWritesThePageOfTheHeadlessProgram_data() {
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<bool>("common");
        QTest::addColumn<QString>("shown");  // what the page of that design holds
        QTest::newRow("no groups") << "genes.fa"
                                   << "" << false << "<h1>Kestrel design of ";
        QTest::newRow("group file") << "genes.fa"
                                    << "file" << false << "name that no sequence has";
        QTest::newRow("common probes") << "isoforms.fa"
                                       << "headers" << true << "(taken from ENSKEST00000000001.1, 2 sequences)";
    }
    // The same page apart from the rows that name the program and the run's clock.
    void saveHtmlWritesThePageOfTheHeadlessProgram() {
        QFETCH(QString, example);
        QFETCH(QString, groups);
        QFETCH(bool, common);
        QFETCH(QString, shown);
        CMainFrame frame(m_messages);
        QVERIFY(!frame.findChild<QAction*>("saveHtml")->isEnabled());
        const QStringList input = OpenGrouped(frame, m_filesDir, example, groups, common);
        QVERIFY(!input.isEmpty());
        design(frame);
        QVERIFY(frame.findChild<QAction*>("saveHtml")->isEnabled());
        const QString strWindowPage = FilePath(m_filesDir, QString(QTest::currentDataTag()) + ".html");
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(strWindowPage);
            static_cast<QDialog&>(dialog).accept();  // QFileDialog keeps its accept() protected
        });
        frame.OnSaveHtml();
        const QStringList args = QStringList{"--quiet", "--html", FilePath(m_filesDir, "cli.html"), "--output",
                                             FilePath(m_filesDir, "cli.out")} +
                                 input;
        QCOMPARE(QProcess::execute(KESTREL_DESIGN_BIN, args), 0);
        // Matches the Program, Time Started and Time Finished rows; the replacement keeps only the
        // row's name, dropping the version and clock values on both sides.
        const QRegularExpression runRows("<tr><th>(Program|Time Started|Time Finished)</th><td>[^<]*</td></tr>");
        const QString strWindow = QString::fromUtf8(FileBytes(strWindowPage)).replace(runRows, "\\1");
        // The heading names the gene path, HTML-escaped.
        QVERIFY(strWindow.contains("<h1>Kestrel design of " + input.last().toHtmlEscaped() + "</h1>"));
        // Checks the page holds the text of that design, so equal pages cannot both be empty.
        QVERIFY2(strWindow.contains(shown), qPrintable(shown));
        QCOMPARE(strWindow, QString::fromUtf8(FileBytes(FilePath(m_filesDir, "cli.html"))).replace(runRows, "\\1"));
    }

    // Opened from a genome and its annotation (two file dialogs), the design exports the BED
    // that kestrel-design writes.
    void exportBedWritesTheBedOfTheHeadlessProgram() {
        const QString strData = QString(KESTREL_SOURCE_DIR) + "/tests/data/annotation/";
        const QString strGenome = FilePath(m_filesDir, "mouse.fa"), strAnnotation = FilePath(m_filesDir, "mouse.gtf");
        QVERIFY(QFile::copy(strData + "mouse.fa", strGenome) && QFile::copy(strData + "mouse.gtf", strAnnotation));
        CMainFrame frame(m_messages);
        QVERIFY(!frame.findChild<QAction*>("exportBed")->isEnabled());
        // The annotation dialog's callback is registered inside the genome one, before accept(),
        // so it is waiting when the second dialog opens.
        WhenModal<QFileDialog>([&](QFileDialog& genome) {
            WhenModal<QFileDialog>([&](QFileDialog& annotation) {
                annotation.selectFile(strAnnotation);
                static_cast<QDialog&>(annotation).accept();
            });
            genome.selectFile(strGenome);
            static_cast<QDialog&>(genome).accept();
        });
        frame.OnOpenGenomeAnnotation();
        // The annotation yields 17 genes from the genome.
        QCOMPARE(frame.Document().GeneCount(), 17);
        design(frame);
        const QString strWindowBed = FilePath(m_filesDir, "window.bed");
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(strWindowBed);
            static_cast<QDialog&>(dialog).accept();
        });
        frame.OnExportBed();
        // No gene file: the genes come from --genome and --annotation, as in the window.
        const QStringList args{"--quiet",
                               "--bed",
                               FilePath(m_filesDir, "cli.bed"),
                               "--output",
                               FilePath(m_filesDir, "cli.out"),
                               "--genome",
                               strGenome,
                               "--annotation",
                               strAnnotation};
        QCOMPARE(QProcess::execute(KESTREL_DESIGN_BIN, args), 0);
        // The first field of a BED line is the sequence name, so this also checks the file is not
        // empty.
        QVERIFY(FileBytes(strWindowBed).startsWith("chr19_part\t"));
        QCOMPARE(FileBytes(strWindowBed), FileBytes(FilePath(m_filesDir, "cli.bed")));
    }

    // The gene file refused, the file dialog comes again for another path.
    void saveHtmlOffersTheDialogAgainForARefusedPath() {
        const QString strGenes = CopyExample(m_filesDir);
        // Saved to show the refused save leaves the gene file as it was.
        const QByteArray genesBefore = FileBytes(strGenes);
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(strGenes));
        design(frame);
        // Drops "Probes designed." so only the refusal is compared.
        m_messages.vMessages.clear();
        const QString strPage = FilePath(m_filesDir, "again.html");
        QStringList offered;
        WhenModal<QFileDialog>([&](QFileDialog& first) {
            WhenModal<QFileDialog>([&](QFileDialog& second) {
                // The second dialog opens with the refused path already chosen.
                offered = second.selectedFiles();
                second.selectFile(strPage);
                static_cast<QDialog&>(second).accept();
            });
            first.selectFile(strGenes);
            static_cast<QDialog&>(first).accept();
        });
        frame.OnSaveHtml();
        // The refusal names the --html option, in the command line's wording.
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"--html " + strGenes.toStdString() +
                                                                " is the gene file " + strGenes.toStdString()});
        QCOMPARE(offered, QStringList{strGenes});
        QCOMPARE(FileBytes(strGenes), genesBefore);
        QVERIFY(FileBytes(strPage).startsWith("<!DOCTYPE html>"));
    }

    // The export refuses the gene file and the report with the command line's message, and
    // replaces another existing file only when the user says Yes; until it writes, the dialog
    // stays open for another path.
    void exportNeverReplacesAnInputAndAsksBeforeReplacingAFile() {
        const QString strGenes = CopyExample(m_filesDir);
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(strGenes));
        design(frame);
        const QString strOlder = FilePath(m_filesDir, "older.fa");
        QFile older(strOlder);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older\n");
        older.close();
        const QByteArray genesBefore = FileBytes(strGenes), reportBefore = FileBytes(strGenes + ".out");
        // Each case gives the path typed, the answer to the replace question, the message expected
        // (empty when none) and the file's bytes after.
        const struct {
            QString strPath;
            bool bYes;
            std::string strMessage;
            QByteArray after;
        } cases[] = {
            {strGenes, true, "--fasta " + strGenes.toStdString() + " is the gene file " + strGenes.toStdString(),
             genesBefore},
            {strGenes + ".out", true,
             "--fasta " + (strGenes + ".out").toStdString() + " is the same file as the report " +
                 (strGenes + ".out").toStdString(),
             reportBefore},
            {strOlder, false, "", "older\n"},
        };
        for (const auto& c : cases) {
            m_messages.vMessages.clear();
            m_messages.vQuestions.clear();
            // Refused paths are never asked about; older.fa is asked about once and answered No.
            m_messages.bYes = c.bYes;
            bool bStayedOpen = false;
            WhenModal<CExportDlg>([&](CExportDlg& dialog) {
                dialog.PathEdit()->setText(c.strPath);
                dialog.accept();
                // Read right after accept(): a refused or declined path must leave the dialog
                // shown for another try.
                bStayedOpen = dialog.isVisible();
                // Closes the dialog so OnExportFasta returns.
                dialog.reject();
            });
            frame.OnExportFasta();
            QVERIFY(bStayedOpen);
            QCOMPARE(FileBytes(c.strPath), c.after);
            QCOMPARE(m_messages.vMessages,
                     c.strMessage.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.strMessage});
            QCOMPARE(m_messages.vQuestions.size(), c.strMessage.empty() ? 1u : 0u);
        }
        m_messages.bYes = true;
        // With Yes the export writes, and the dialog closes by itself, so this callback needs no
        // reject().
        WhenModal<CExportDlg>([&](CExportDlg& dialog) {
            dialog.PathEdit()->setText(strOlder);
            dialog.accept();
        });
        frame.OnExportFasta();
        QVERIFY(FileBytes(strOlder).startsWith(">"));
    }

    void progressRunsInOrderToTheTotalWithTheStatusSayingSo() {
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        auto* bar = frame.findChild<QProgressBar*>("designProgress");
        QList<int> values;
        QStringList texts;
        // Records the bar's value and the status text at the same moment.
        connect(bar, &QProgressBar::valueChanged, this, [&](int iValue) {
            values << iValue;
            texts << StatusText(frame);
        });
        design(frame);
        // At least one step per gene of the 12.
        QVERIFY(values.size() >= 12);
        for (int i = 1; i < values.size(); ++i) QVERIFY(values[i - 1] <= values[i]);
        QCOMPARE(values.last(), bar->maximum());
        // The bar's maximum is the gene count.
        QCOMPARE(bar->maximum(), 12);
        // The bar and the status bar count the same genes searched.
        QVERIFY2(texts.filter(" genes searched (now ").size() >= 11, qPrintable(texts.join(" | ")));
        for (int i = 0; i < values.size(); ++i)
            if (texts[i].contains(" genes searched "))
                QVERIFY2(texts[i].startsWith(QString("Designing: %1 of 12 genes searched (now ").arg(values[i])),
                         qPrintable(texts[i]));
    }

    // The status bar names the gene being searched as written, markup and all.
    void runStatusNamesTheGeneAsWritten() {
        // Rewrites the header so the gene's name starts with tag text.
        const QString strGenes = EditedExample(m_filesDir, "marked.fa", {{">kesE ", "><b>kesE "}});
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(strGenes));
        auto* status = frame.findChild<QLabel*>("statusText");
        QStringList texts;
        connect(frame.findChild<QProgressBar*>("designProgress"), &QProgressBar::valueChanged, this,
                [&] { texts << status->text(); });
        design(frame);
        QVERIFY2(!texts.filter("(now <b>kesE)").isEmpty(), qPrintable(texts.join(" | ")));
        // Plain text, so the tag shows as written instead of turning the name bold.
        QCOMPARE(status->textFormat(), Qt::PlainText);
    }

    void stopLeavesTheOlderReportAndWritesNothing() {
        // Its own folder, so the file count below sees only this slot's files.
        const ScratchDir dir;
        const QString strGenes = WriteLargeGeneFile(dir);
        // The CRLF line ending must survive byte for byte.
        const QByteArray older = "an older report\r\n";
        QFile report(strGenes + ".out");
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write(older);
        report.close();

        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(strGenes));
        auto* stop = frame.findChild<QAction*>("stop");
        QVERIFY(!stop->isEnabled());
        QCOMPARE(stop->shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(frame.findChild<QToolBar*>("toolBar")->actions().contains(stop));
        // The first progress step triggers Stop; the large file makes sure the run is still going
        // then.
        connect(frame.findChild<QProgressBar*>("designProgress"), &QProgressBar::valueChanged, stop, &QAction::trigger);
        design(frame);
        QCOMPARE(StatusText(frame), QString("Design stopped; nothing was written."));
        QCOMPARE(frame.View().Text(), QString());
        QVERIFY(m_messages.vMessages.empty());
        QCOMPARE(FileBytes(strGenes + ".out"), older);
        // Only large.fa and the older report: the stopped run leaves no file behind.
        QCOMPARE(QDir(FilePath(dir, "")).entryList(QDir::Files).size(), 2);
        QVERIFY(!stop->isEnabled());
        QVERIFY(frame.findChild<QAction*>("design")->isEnabled());
    }

    void closingDuringARunAsksThenStopsAndExits() {
        const ScratchDir dir;
        const QString strGenes = WriteLargeGeneFile(dir);
        CMainFrame frame(m_messages);
        frame.show();
        QVERIFY(frame.OpenDocumentFile(strGenes));
        frame.OnDesign();
        m_messages.bYes = false;
        // No: the close is refused and the run goes on.
        QVERIFY(!frame.close());
        QVERIFY(frame.IsDesignRunning());
        m_messages.bYes = true;
        // Yes: close() still returns false while the run stops; the window hides later, within 20
        // seconds.
        QVERIFY(!frame.close());
        QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), 20000);
        QVERIFY(!frame.IsDesignRunning());
        QVERIFY(!QFile::exists(strGenes + ".out"));
        QVERIFY(m_messages.vMessages.empty());
        // The question is asked once per close.
        QCOMPARE(m_messages.vQuestions, std::vector<std::string>(2, "A design is running. Stop the design and exit?"));
    }

    // The run ends while the exit question is open: Yes exits at once, No keeps the window, and
    // the next design that ends leaves it open either way.
    void exitQuestionAnsweredAfterTheRunEnded_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void exitQuestionAnsweredAfterTheRunEnded() {
        QFETCH(bool, yes);
        // A recorder that holds each question open until the run has ended (up to 120 seconds,
        // processing events meanwhile), like a user who answers late.
        struct : RecordingMessages {
            CMainFrame* frame = nullptr;
            bool AskYesNo(const std::string& strQuestion) override {
                QElapsedTimer waited;
                waited.start();
                while (frame->IsDesignRunning() && waited.elapsed() < 120000) QApplication::processEvents();
                return RecordingMessages::AskYesNo(strQuestion);
            }
        } messages;
        messages.bYes = yes;
        CMainFrame frame(messages);
        // Set after the frame is built, because the frame needs the recorder first.
        messages.frame = &frame;
        frame.show();
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        frame.OnDesign();
        // Returns only once the question is answered, after the run has ended.
        frame.close();
        QVERIFY(!frame.IsDesignRunning());
        QCOMPARE(frame.isVisible(), !yes);
        if (yes) return;
        // A second run; its end must not close the window even though an exit was once asked for.
        design(frame);
        QVERIFY(frame.isVisible());
        // One message from the run before the question and one from this run.
        QCOMPARE(messages.vMessages, std::vector<std::string>(2, "Probes designed."));
    }

    // Another document has no results yet: the tables and charts empty, Export disabled.
    void openingOrNewClearsTheResults_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("Open") << true;
        QTest::newRow("New") << false;
    }
    void openingOrNewClearsTheResults() {
        QFETCH(bool, open);
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        design(frame);
        CResultsArea& results = frame.Results();
        QVERIFY(results.ProbeTable()->model()->rowCount() > 0);
        if (open)
            QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir, "other.fa")));
        else
            frame.OnFileNew();
        // The models stay the same objects; only their rows are gone.
        QCOMPARE(results.ProbeTable()->model()->rowCount(), 0);
        QCOMPARE(results.GeneTable()->model()->rowCount(), 0);
        for (QChart* chart : {results.Charts()->TmChart(), results.Charts()->GeneChart()})
            QVERIFY(chart->series().isEmpty());
        QVERIFY(!frame.findChild<QAction*>("exportFasta")->isEnabled());
        QCOMPARE(StatusText(frame), QString("Ready"));
    }

    // "Design Complete" stands for the design of the file open, and only until the next step.
    void viewShowsNoDesignCompleteAfterOpenNewOrAFailedDesign_data() {
        QTest::addColumn<QString>("then");
        QTest::newRow("Open") << "open";
        QTest::newRow("New") << "new";
        QTest::newRow("failed design") << "fail";
    }
    void viewShowsNoDesignCompleteAfterOpenNewOrAFailedDesign() {
        QFETCH(QString, then);
        const ScratchDir dir;
        // A subfolder that can be removed later, so the report cannot be created.
        QVERIFY(QDir(FilePath(dir, "")).mkdir("gone"));
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(CopyExample(dir, "gone/genes.fa")));
        design(frame);
        QCOMPARE(frame.View().Text(), QString("Design Complete"));
        if (then == "open")
            QVERIFY(frame.OpenDocumentFile(CopyExample(dir, "other.fa")));
        else if (then == "new")
            frame.OnFileNew();
        else {
            // Removing the folder makes the next report fail to be created.
            QVERIFY(QDir(FilePath(dir, "gone")).removeRecursively());
            design(frame);
            QCOMPARE(m_messages.vMessages.back(), std::string("Output File Creation Failed."));
        }
        // Each of the three clears the text.
        QCOMPARE(frame.View().Text(), QString());
    }

    // The report's folder is gone: the two messages as ever, the run's clock standing still
    // behind them, then the reason in the status bar.
    void failedReportSaysWhyInTheStatusBar() {
        const ScratchDir dir;
        QVERIFY(QDir(FilePath(dir, "")).mkdir("gone"));
        const QString strGenes = CopyExample(dir, "gone/genes.fa");
        // Records each message and whether the timer named runClock had stopped when it was shown;
        // a missing timer counts as not stopped.
        struct : IMessageSink {
            std::vector<std::string> vMessages;
            QList<bool> clockStopped;
            CMainFrame* frame = nullptr;
            void ShowMessage(const std::string& strText) override {
                vMessages.push_back(strText);
                auto* clock = frame->findChild<QTimer*>("runClock");
                clockStopped << (clock && !clock->isActive());
            }
        } messages;
        CMainFrame frame(messages);
        // Set after the frame exists, because ShowMessage looks up the frame's children.
        messages.frame = &frame;
        QVERIFY(frame.OpenDocumentFile(strGenes));
        QVERIFY(QDir(FilePath(dir, "gone")).removeRecursively());
        design(frame);
        const QString strReport = strGenes + ".out";
        QCOMPARE(messages.vMessages,
                 std::vector<std::string>({"Please close file" + strReport.toStdString() + " and try again.",
                                           "Output File Creation Failed."}));
        // The clock stands still for both messages.
        QCOMPARE(messages.clockStopped, QList<bool>({true, true}));
        QCOMPARE(StatusText(frame), "Report not written: cannot create " + strReport + ": No such file or directory");
    }

    // A file with a repeated gene name opened before the window shows: one text in the status
    // bar at a time, the warnings behind their indicator.
    void statusBarShowsOneMessageAtATime() {
        // Renames famA3's header to famA1, which gives one repeated-name warning.
        const QString strGenes = EditedExample(m_filesDir, "dup.fa", {{">famA3 ", ">famA1 "}});
        CMainFrame frame(m_messages);
        // Opened through the command line before the window is shown.
        QVERIFY(frame.ProcessCommandLine({"kestrel", strGenes}));
        frame.show();
        auto* status = frame.findChild<QLabel*>("statusText");
        auto* warnings = frame.findChild<QToolButton*>("inputWarnings");
        QVERIFY(warnings->isVisible());
        QCOMPARE(warnings->text(), QString("1 warning"));
        // QStatusBar's temporary message stays empty; texts go through the label, so they never
        // cover the warning indicator.
        QCOMPARE(frame.statusBar()->currentMessage(), QString());
        QVERIFY(status->isVisible());
        design(frame);
        QCOMPARE(frame.statusBar()->currentMessage(), QString());
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), "Report: " + QDir::toNativeSeparators(strGenes + ".out"));
        QVERIFY(warnings->isVisible());
    }

    // Save writes the design on screen as a page, once there is one.
    void saveSavesTheDesignAsAPage() {
        const QString strGenes = CopyExample(m_filesDir);
        CMainFrame frame(m_messages);
        auto* save = frame.findChild<QAction*>("save");
        // Save waits for a design.
        QVERIFY(!save->isEnabled());
        QVERIFY(frame.OpenDocumentFile(strGenes));
        design(frame);
        QVERIFY(save->isEnabled());
        const QString strPage = FilePath(m_filesDir, "saved.html");
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(strPage);
            static_cast<QDialog&>(dialog).accept();
        });
        save->trigger();
        QVERIFY(FileBytes(strPage).startsWith("<!DOCTYPE html>"));
    }

    // Every button of the tool bar says what it does, or why it does nothing here.
    void toolBarButtonsHaveToolTips() {
        CMainFrame frame(m_messages);
        for (QAction* act : frame.findChild<QToolBar*>("toolBar")->actions()) {
            if (act->isSeparator()) continue;
            // Drops the mnemonic marker and "...", so a tool tip must be more than 10 characters
            // longer than the name: repeating the name is not enough.
            const QString strName = act->text().remove('&').remove("...");
            QVERIFY2(act->toolTip().size() > strName.size() + 10, qPrintable(strName + ": " + act->toolTip()));
        }
        // The tool tip ends with the Copy shortcut in the platform's own notation.
        QCOMPARE(frame.findChild<QAction*>("copy")->toolTip(),
                 "Copy the selected table rows as tab-separated text (" +
                     QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText) + ")");
    }

    void commandsWithoutHandlerAreDisabledAndTheirKeysDoNothing() {
        CMainFrame frame(m_messages);
        frame.show();
        // Shortcuts reach actions only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QCOMPARE(frame.findChild<QAction*>("design")->shortcut(), QKeySequence(Qt::Key_F5));
        for (const char* pszAction : {"cut", "copy", "paste", "print", "undo"}) {
            auto* act = frame.findChild<QAction*>(pszAction);
            QVERIFY2(!act->isEnabled(), pszAction);
            QSignalSpy triggered(act, &QAction::triggered);
            for (const QKeySequence& keys : act->shortcuts())
                QTest::keyClick(&frame.View(), keys[0].key(), keys[0].keyboardModifiers());
            QVERIFY2(triggered.isEmpty(), pszAction);
        }
    }

    void relativeCommandLinePathIsOpenedThroughItsFullPath() {
        const QString strGenes = CopyExample(m_filesDir, "relative.fa");
        const QString strFormer = QDir::currentPath();
        // The current folder is changed only around the call and restored before any check, so a
        // failure cannot leave it changed for later slots.
        QDir::setCurrent(FilePath(m_filesDir, ""));
        CMainFrame frame(m_messages);
        const bool bOpened = frame.ProcessCommandLine({"kestrel", "relative.fa"});
        QDir::setCurrent(strFormer);
        QVERIFY(bOpened);
        // The document keeps the full path, not the relative one typed.
        QCOMPARE(QString::fromStdString(frame.Document().strInputPath), QFileInfo(strGenes).absoluteFilePath());
        QCOMPARE(frame.RecentFiles().first(), QFileInfo(strGenes).absoluteFilePath());
    }

    void traceIsOffByDefault() {
        // An empty rule set leaves the logging categories at their defaults.
        QLoggingCategory::setFilterRules(QString());
        // Static, because a lambda that captures nothing is needed to turn into a
        // QtMessageHandler.
        static QStringList messages;
        const QtMessageHandler former = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& strText) { messages << strText; });
        CProgressRelay relay;
        relay.Trace("G1=0");
        // The handler and rules are restored before the check, so a failure leaves neither in
        // place.
        qInstallMessageHandler(former);
        QLoggingCategory::setFilterRules("kestrel.trace.debug=false");
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
};

QTEST_MAIN(ResultsTest)
#include "results_test.moc"
