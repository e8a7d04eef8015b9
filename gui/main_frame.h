#pragma once
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/kestrel_doc.h"
#include "design/progress_estimate.h"
#include "design/run_files.h"
#include "gui/qt_platform.h"
#include "report/probe_tables.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QThread;
class QTimer;
class QToolBar;
class QToolButton;

namespace kestrel {

class CKestrelView;
class CResultsArea;

// The settings store of the recent-file list.
inline constexpr const char* kSettingsOrganization = "Local AppWizard-Generated Applications";
inline constexpr const char* kSettingsApplication = "Kestrel";
inline constexpr int kRecentFileCount = 4;

// The main window with its single document and view. Messages of the document, the design run
// and the dialogs go to the given sink, always on the user-interface thread.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(IMessageSink& messages, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The program's arguments (the program name first): a gene file to open at once, or
    // none for a new document. False when the file cannot be opened or KESTREL_SIMD names no
    // SIMD path.
    bool ProcessCommandLine(const QStringList& arguments);
    bool OpenDocumentFile(const QString& strPath);
    // Checks the probes of the file against the open genes under the current parameters and
    // shows the table; false when the file is refused or the user stops the check.
    bool CheckProbeFile(const QString& strPath);
    // Writes the table of the last check, through the checks of an export.
    bool WriteCheckTable(const QString& strPath);

    CKestrelDoc& Document() { return m_doc; }
    CKestrelView& View() { return *m_view; }
    CResultsArea& Results() { return *m_results; }
    const QStringList& RecentFiles() const { return m_recentFiles; }
    bool IsDesignRunning() const { return m_designThread != nullptr; }

public slots:
    void OnFileNew();
    void OnFileOpen();
    void OnOpenGenomeAnnotation();
    void OnDesign();
    // Asks a running design to end at its next unit of work; it writes nothing then.
    void OnStop();
    void OnExportFasta();
    void OnExportBed();
    void OnCheckProbes();
    void OnExportCheck();
    void OnSaveHtml();
    void OnParameters();
    void OnAbout();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onProgress(const kestrel::DesignProgress& progress);
    void onWindowsSearched(int iGene, int nWindows);
    void onDesignFinished();
    void showRunStatus();

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void updateActions();
    bool writeExport(RunFile kind, const std::string& strOption, const QString& strPath,
                     const std::function<std::string()>& text, const std::string& strGenePath);
    QString saveThroughDialog(const QString& strTitle, const std::string& strDefault, const QString& strFilter,
                              RunFile kind, const std::string& strOption, const std::function<std::string()>& text,
                              const std::string& strGenePath);
    void updateRecentFileActions();
    void updateTitle(const QString& strDocumentName);
    void readSettings();
    void writeSettings() const;
    void openRecentFile(int iIndex);
    // The input's warnings, and those of the groups when a design reads them.
    void updateInputWarnings(const std::vector<std::string>& vGroupWarnings = {});
    void showWarningDetails();
    void clearResults();
    ProbeStrand readExportStrand() const;
    void writeExportStrand(ProbeStrand strand) const;
    void pauseRunClock(bool bPaused);

    CGuiThreadMessageSink m_messages;
    CKestrelDoc m_doc;
    CProgressRelay m_progress;
    CKestrelView* m_view = nullptr;
    CResultsArea* m_results = nullptr;
    QThread* m_designThread = nullptr;
    DesignOutcome m_runOutcome = DesignOutcome::NoGenes;  // written by the run, read once it has ended
    std::unique_ptr<ProgressEstimate> m_estimate;
    std::vector<std::string> m_vGroupWarnings;  // of the design's grouping, for the page it saves
    QTimer* m_runClock = nullptr;
    bool m_bCloseAfterDesign = false;
    QStringList m_recentFiles;

    QAction* m_newAct = nullptr;
    QAction* m_openAct = nullptr;
    QAction* m_saveAct = nullptr;
    QAction* m_exitAct = nullptr;
    QAction* m_cutAct = nullptr;
    QAction* m_copyAct = nullptr;
    QAction* m_pasteAct = nullptr;
    QAction* m_printAct = nullptr;
    QAction* m_undoAct = nullptr;
    QAction* m_exportAct = nullptr;
    QAction* m_exportBedAct = nullptr;
    QAction* m_openAnnotationAct = nullptr;
    QAction* m_saveHtmlAct = nullptr;
    QAction* m_designAct = nullptr;
    QAction* m_checkAct = nullptr;
    QAction* m_exportCheckAct = nullptr;
    QAction* m_stopAct = nullptr;
    QAction* m_parametersAct = nullptr;
    QAction* m_toolBarAct = nullptr;
    QAction* m_statusBarAct = nullptr;
    QAction* m_aboutAct = nullptr;
    QAction* m_noRecentAct = nullptr;
    std::array<QAction*, kRecentFileCount> m_recentFileActs{};
    QToolBar* m_toolBar = nullptr;
    QLabel* m_statusText = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QToolButton* m_warningsButton = nullptr;  // shown while the input has warnings; opens their details
    QStringList m_warnings;
};

}  // namespace kestrel
