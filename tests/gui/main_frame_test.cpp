/*
 * Tests the main window's start-up from a command line, its recent-file list, the input-warning
 * indicator, its menus and command enabling, the view's progress text and the Parameters command.
 * Each slot builds its own CMainFrame over one shared RecordingMessages, whose vMessages collects
 * every message shown; init empties it and the settings store before each slot, so recent files
 * written by one slot never reach the next. Modal dialogs are answered by WhenModal callbacks that
 * must be registered before the command that opens them, nested when one dialog opens another. The
 * help and version slots start the built program as a separate process.
 */
#include "gui/main_frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include "gui/kestrel_view.h"
#include "gui/score_dlg.h"
#include "gui/settings_dlg.h"
#include "tests/support/simd_choices.h"
#include "ui_test_support.h"

using namespace kestrel;
using namespace kestrel::test;

class MainFrameTest : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it creates the application, so the test settings are in
    // place before any QSettings is opened.
    static void initMain() { UseTestSettings(); }

private:
    ScratchDir m_filesDir;
    RecordingMessages m_messages;

    static bool Enabled(const CMainFrame& frame, const char* pszAction) {
        // Finds the action by its object name, not its menu text.
        return frame.findChild<QAction*>(pszAction)->isEnabled();
    }

private slots:
    void init() {
        m_messages.vMessages.clear();
        // Without this the recent files of earlier slots would stay in the store, and comparisons
        // such as the one-path list in commandLineFileIsOpenedAtOnce would fail.
        QSettings(kSettingsOrganization, kSettingsApplication).clear();
    }

    void commandLineFileIsOpenedAtOnce() {
        const QString strPath = CopyExample(m_filesDir);
        CMainFrame frame(m_messages);
        // The first argument is the program name; true means start-up goes on.
        QVERIFY(frame.ProcessCommandLine({"kestrel", strPath}));
        QCOMPARE(frame.Document().GeneCount(), 12);
        QCOMPARE(frame.Document().strInputPath, strPath.toStdString());
        // The title uses the file name alone, not its folder, followed by " - Kestrel".
        QCOMPARE(frame.windowTitle(), QString("genes.fa - Kestrel"));
        QCOMPARE(frame.RecentFiles(), QStringList{strPath});
        QVERIFY(m_messages.vMessages.empty());

        // A second window reads the list back from the settings store, which shows the list was
        // saved, not only held in memory.
        CMainFrame later(m_messages);  // the recent-file list outlives the window
        QCOMPARE(later.RecentFiles(), QStringList{strPath});
    }

    // The recent-file list is written in Qt's test mode into the program's scratch settings
    // folder, so test runs never show up in a user's list.
    void recentFilesStayInTheTestSettings() {
        const QString strPath = CopyExample(m_filesDir);
        // The temporary frame is gone at the end of this statement; opening alone must already
        // have written the list.
        QVERIFY(CMainFrame(m_messages).OpenDocumentFile(strPath));
        QVERIFY(QStandardPaths::isTestModeEnabled());
        const QString strSettings = QSettings(kSettingsOrganization, kSettingsApplication).fileName();
        // FilePath with an empty name gives the folder itself, so this checks the settings file
        // lies inside the scratch folder.
        QVERIFY2(strSettings.startsWith(FilePath(SettingsDir(), "")), qPrintable(strSettings));
        QFile file(strSettings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the raw file, so the path is found only if it was saved to this very file.
        QVERIFY(file.readAll().contains(strPath.toUtf8()));
    }

    void commandLineWithoutFileStartsANewDocument() {
        CMainFrame frame(m_messages);
        QVERIFY(frame.ProcessCommandLine({"kestrel"}));
        QCOMPARE(frame.Document().GeneCount(), 0);
        QCOMPARE(frame.windowTitle(), QString("Untitled - Kestrel"));
    }

    void unreadableCommandLineFileEndsStartUp() {
        CMainFrame frame(m_messages);
        const QString strMissing = FilePath(m_filesDir, "missing.fa");
        QVERIFY(!frame.ProcessCommandLine({"kestrel", strMissing}));
        // The message is the title and the path with the system's error text, joined by a newline.
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{"File Open Failed\n" + strMissing.toStdString() +
                                                                ": No such file or directory"});
        // A failed open adds nothing to the list.
        QVERIFY(frame.RecentFiles().isEmpty());
    }

    // Where no display is, as on a build machine: the texts that need no window still print.
    void helpAndVersionPrintWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("start");
        // An empty "holds" is found in any output, so the version rows check only how the output
        // starts.
        QTest::addColumn<QString>("holds");
        QTest::newRow("--version") << QStringList{"--version"} << "Kestrel " << QString();
        QTest::newRow("-v") << QStringList{"-v"} << "Kestrel " << QString();
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: " << QString("GENES");
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: " << QString("GENES");
        // Options after a positional file still print; --help-all adds Qt's own options such as
        // --platform.
        QTest::newRow("--help-all after a file")
            << QStringList{"genes.fa", "--help-all"} << "Usage: " << QString("--platform");
    }
    void helpAndVersionPrintWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, start);
        QFETCH(QString, holds);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these removed the child has no display, so it must print and exit 0 without opening
        // a window.
        for (const char* pszName : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(pszName);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(KESTREL_BIN, arguments);
        // Fails after 30 seconds rather than hanging the run.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString strOut = QString::fromLocal8Bit(program.readAllStandardOutput());
        QVERIFY2(strOut.startsWith(start) && strOut.contains(holds), qPrintable(strOut));
    }

    void unknownSimdPathEndsStartUp() {
        // The variable is read inside ProcessCommandLine and removed right after it, before any
        // check that could end the slot, so later slots never see it.
        qputenv("KESTREL_SIMD", "avx3");
        CMainFrame frame(m_messages);
        const bool bStarted = frame.ProcessCommandLine({"kestrel", CopyExample(m_filesDir)});
        qunsetenv("KESTREL_SIMD");
        QVERIFY(!bStarted);
        const std::string strRefusal =
            std::string("KESTREL_SIMD=avx3 names no SIMD path; the choices are ") + kestrel::testing::kSimdChoices;
        QCOMPARE(m_messages.vMessages, std::vector<std::string>{strRefusal});
        // The refusal comes before the file is read, so no genes are loaded.
        QCOMPARE(frame.Document().GeneCount(), 0);
    }

    void inputWarningsShowInTheStatusBarWithTheirDetails() {
        CMainFrame frame(m_messages);
        auto* button = frame.findChild<QToolButton*>("inputWarnings");
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        // The clean example raises no warnings, so the indicator stays hidden.
        QVERIFY(button->isHidden());
        QVERIFY(frame.OpenDocumentFile(
            QString::fromStdString(m_filesDir.Write("dup.fa", ">a&amp;<b>\nACGT\n>a&amp;<b>\nACGT\n"))));
        QVERIFY(!button->isHidden());
        QCOMPARE(button->text(), QString("2 warnings"));
        button->click();
        auto* details = frame.findChild<QMessageBox*>("inputWarningDetails");
        // Not modal, so the window stays usable while the details are open.
        QVERIFY(details && details->isVisible() && !details->isModal());
        QVERIFY(details->text().contains("line 3: 1 gene named like an earlier one (first \"a&amp;<b>\""));
        QVERIFY(details->text().contains("2 genes shorter than the probe length 50"));
        // Plain text shows the name's entity and tag characters as written instead of rendering
        // them.
        QCOMPARE(details->textFormat(), Qt::PlainText);  // the name as written
        QVERIFY(m_messages.vMessages.empty());
    }

    void recentFilesKeepTheLatestFourOnce() {
        CMainFrame frame(m_messages);
        QStringList paths;
        // Five copies, genes0.fa to genes4.fa, opened in that order.
        for (int i = 0; i < 5; ++i) paths << CopyExample(m_filesDir, QString("genes%1.fa").arg(i));
        for (const QString& strPath : paths) QVERIFY(frame.OpenDocumentFile(strPath));
        QVERIFY(frame.OpenDocumentFile(paths[2]));
        // After five opens the list holds 4, 3, 2, 1 (0 fell off the four kept); reopening 2 moves
        // it to the front without a second entry, giving 2, 4, 3, 1.
        QCOMPARE(frame.RecentFiles(), QStringList({paths[2], paths[4], paths[3], paths[1]}));
    }

    void newKeepsTheGenes() {
        CMainFrame frame(m_messages);
        QVERIFY(frame.OpenDocumentFile(CopyExample(m_filesDir)));
        // New keeps the loaded genes but drops the file's name, so the title goes back to Untitled
        // while the 12 genes stay.
        frame.OnFileNew();
        QCOMPARE(frame.Document().GeneCount(), 12);
        QCOMPARE(frame.windowTitle(), QString("Untitled - Kestrel"));
    }

    void fileMenuOffersNewBeforeOpen() {
        CMainFrame frame(m_messages);
        const QList<QAction*> menus = frame.menuBar()->actions();
        // "&File" carries the mnemonic marker, as the menu stores it.
        QVERIFY(!menus.isEmpty() && menus.front()->text() == "&File");
        const QList<QAction*> file = menus.front()->menu()->actions();
        QVERIFY(file.size() >= 2);
        QCOMPARE(file[0]->objectName(), QString("new"));
        QCOMPARE(file[1]->objectName(), QString("open"));
    }

    void commandEnablingWhenIdle() {
        CMainFrame frame(m_messages);
        // These actions have handlers with nothing to wait for when idle.
        for (const char* pszAction : {"new", "open", "design", "parameters", "about", "exit"})
            QVERIFY2(Enabled(frame, pszAction), pszAction);
        // Save needs a finished design; the others are disabled while idle.
        for (const char* pszAction : {"save", "cut", "copy", "paste", "print"})
            QVERIFY2(!Enabled(frame, pszAction), pszAction);
    }

    void viewTextForEachStep() {
        struct Case {
            const char* szName;
            std::vector<DesignProgress> vSteps;
            QString strText;
        };
        // Gene indexes are shown as given, from 0; the last case checks that starting the next
        // run's index keeps "Design Complete" until searching begins.
        const Case cases[] = {
            {"before the first design", {}, QString()},
            {"first gene", {{DesignPhase::Searching, 0}}, "Working on gene 0\n"},
            {"third gene", {{DesignPhase::Searching, 2}}, "Working on gene 2\n"},
            {"after the search", {{DesignPhase::Selecting}}, "Design probes for groups"},
            {"end of the run", {{DesignPhase::Done}}, "Design Complete"},
            {"the next run's index", {{DesignPhase::Done}, {DesignPhase::BuildingIndex}}, "Design Complete"},
        };
        for (const Case& tc : cases) {
            // A fresh view for each case, so no step carries over from the case before.
            CKestrelView view;
            for (const DesignProgress& step : tc.vSteps) view.SetProgress(step);
            // QVERIFY2 names the failing case, which QCOMPARE inside a loop would not.
            QVERIFY2(view.Text() == tc.strText, tc.szName);
        }
    }

    // Only the Settings dialog's OK writes the document, the Probe Score values with the rest.
    void parametersCommandWritesTheDocumentOnlyOnOk_data() {
        QTest::addColumn<SettingsControl>("button");
        QTest::newRow("OK") << SettingsControl::Ok;
        QTest::newRow("Cancel") << SettingsControl::Cancel;
    }
    void parametersCommandWritesTheDocumentOnlyOnOk() {
        QFETCH(SettingsControl, button);
        CMainFrame frame(m_messages);
        // The Score dialog's callback is registered inside the Settings callback, before the
        // ScoreSettings click that opens it; registering it after the click would leave that modal
        // dialog unanswered.
        WhenModal<CSettingsDlg>([button](CSettingsDlg& settings) {
            WhenModal<CScoreDlg>([](CScoreDlg& score) {
                Type(score, ScoreControl::ScoreGood, "0.7");
                Click(score, ScoreControl::Ok);
            });
            Click(settings, SettingsControl::ScoreSettings);
            Type(settings, SettingsControl::SelfBinding, "10");
            // Typed as a percent: "40" is read back below as 0.4.
            Type(settings, SettingsControl::MaxSingleBase, "40");
            Click(settings, SettingsControl::HeaderGroupsRadio);
            Click(settings, SettingsControl::CommonProbes);
            // Clicked last, after every control has been changed, so Cancel must discard the Score
            // dialog's accepted values too.
            Click(settings, button);
        });
        frame.OnParameters();
        const DesignParameters& params = frame.Document().params;
        const DesignParameters defaults;
        const GroupingChoice commonFromHeaders{.source = GroupSource::Headers, .bCommonProbes = true};
        // Cancel leaves the default grouping.
        QVERIFY(frame.Document().grouping == (button == SettingsControl::Ok ? commonFromHeaders : GroupingChoice{}));
        if (button == SettingsControl::Ok) {
            QCOMPARE(params.dScoreGood, 0.7);
            QCOMPARE(params.iSelfContigMatch, 10);
            // One SelfBinding field writes both the contiguous-match and the run-length parameter,
            // 10 each.
            QCOMPARE(params.iSelfRunLength, 10);
            QCOMPARE(params.dMaxSingleBase, 0.4);
        } else {
            QCOMPARE(params.dScoreGood, defaults.dScoreGood);
            QCOMPARE(params.iSelfContigMatch, defaults.iSelfContigMatch);
            QCOMPARE(params.iSelfRunLength, defaults.iSelfRunLength);
            QCOMPARE(params.dMaxSingleBase, defaults.dMaxSingleBase);
        }
        // Fields no control touched keep their defaults with either button.
        QCOMPARE(params.iMaxContigMatch, defaults.iMaxContigMatch);
        QCOMPARE(params.dGcMax, defaults.dGcMax);
        QVERIFY(m_messages.vMessages.empty());
    }

    // The grouping lasts like the parameters: the next Parameters command shows it again, and
    // so does the next document.
    void parametersCommandKeepsTheGrouping() {
        CMainFrame frame(m_messages);
        const GroupingChoice chosen{.source = GroupSource::File, .strGroupFile = "t2g.tsv", .bBothStrands = true};
        frame.Document().grouping = chosen;
        // New between setting and showing, so the grouping must survive New as well.
        frame.OnFileNew();
        bool bShown = false;
        WhenModal<CSettingsDlg>([&bShown](CSettingsDlg& settings) {
            // Checked while the dialog is open; the flag is captured by reference because the
            // callback runs during OnParameters.
            bShown = qobject_cast<QAbstractButton*>(settings.Control(SettingsControl::FileGroupsRadio))->isChecked() &&
                     TextOf(settings, SettingsControl::GroupFile) == "t2g.tsv" &&
                     qobject_cast<QAbstractButton*>(settings.Control(SettingsControl::BothStrands))->isChecked();
            Click(settings, SettingsControl::Ok);
        });
        frame.OnParameters();
        QVERIFY(bShown);
        // OK with the controls unchanged writes the same grouping back.
        QVERIFY(frame.Document().grouping == chosen);
        QVERIFY(m_messages.vMessages.empty());
    }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
