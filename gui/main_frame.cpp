/*
 * Runs the main window of the probe-design program: it builds the commands, menus, tool bar and
 * status bar, opens a gene file or a genome with its annotation into the document, runs a design
 * on a worker thread and moves its result into the results area, and writes the exports and the
 * probe check. A design starts in OnDesign. The design thread reports through the CProgressRelay,
 * whose queued signals feed the progress estimate and the status bar, and the thread's finished
 * signal brings control to onDesignFinished. The document belongs to the run until it ends, so
 * updateActions disables every command that could change it, and the handlers check
 * IsDesignRunning themselves. Every export goes through saveThroughDialog or a dialog, then
 * through writeExport's clash check, overwrite question and RunFiles commit. The recent-file list
 * and the last export strand are kept in QSettings.
 */
#include "gui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <optional>

#include "design/design_run.h"
#include "design/run_files.h"
#include "engine/probe_search.h"
#include "engine/simd_path.h"
#include "gui/about_dlg.h"
#include "gui/export_dlg.h"
#include "gui/icons.h"
#include "gui/kestrel_view.h"
#include "gui/results_area.h"
#include "gui/settings_dlg.h"
#include "input/input_warnings.h"
#include "input/probe_file.h"
#include "report/html_report.h"
#include "report/probe_tables.h"
#include "settings/parameter_forms.h"
#include "shards/sha256.h"

namespace kestrel {
namespace {

// The idle status text. clearResults restores it, and so does onDesignFinished for any outcome it
// has no text of its own for.
constexpr char kReady[] = "Ready";
constexpr char kExportStrandKey[] = "Export/Strand";  // the strand the last export was written on

// Turns FormatDuration's text into a QString for the status bar.
QString Duration(double dSeconds) { return QString::fromStdString(FormatDuration(dSeconds)); }

// The status text of a running design.
QString RunStatusText(const ProgressState& state) {
    // Every phase ends with the elapsed time.
    const QString strElapsed = Duration(state.dElapsed) + " elapsed";
    switch (state.phase) {
        case DesignPhase::BuildingIndex: return "Designing: building the screening index, " + strElapsed;
        case DesignPhase::Searching:
            // The gene name goes in through the last multi-argument arg call, which substitutes %3
            // to %5 in one pass, so a name holding a "%" sequence is not expanded again. %5 stays
            // empty while dLeft is negative, that is, while there is no estimate of the time left
            // yet.
            return QString("Designing: %1 of %2 genes searched (now %3), %4%5")
                .arg(state.nGenesSearched)
                .arg(state.nGenes)
                .arg(QString::fromStdString(state.strGeneName), strElapsed,
                     state.dLeft >= 0.0 ? ", about " + Duration(state.dLeft) + " left" : QString());
        case DesignPhase::Selecting: return "Designing: selecting probes, " + strElapsed;
        case DesignPhase::Done: return "Designing: writing the report, " + strElapsed;
    }
    // Reached only for a phase outside the enumerators; the status then shows an empty text.
    return {};
}

}  // namespace

// m_messages wraps the given sink and calls pauseRunClock as a message opens and closes. m_doc is
// built on that wrapper, so m_messages must be declared before m_doc in the class, because members
// are initialised in declaration order.
CMainFrame::CMainFrame(IMessageSink& messages, QWidget* parent)
    : QMainWindow(parent),
      m_messages(messages, [this](bool bOpen) { pauseRunClock(bOpen); }),
      m_doc(m_messages),
      m_view(new CKestrelView),
      m_results(new CResultsArea),
      m_runClock(new QTimer(this)) {
    setWindowIcon(ProgramIcon());
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_view);
    splitter->addWidget(m_results);
    splitter->setStretchFactor(0, 1);
    // The results area takes six times the view's share of any extra height.
    splitter->setStretchFactor(1, 6);
    setCentralWidget(splitter);
    // This order is needed: the actions must exist before the menus and the tool bar use them, and
    // createMenus creates m_toolBar, which createToolBars then fills.
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    // readSettings fills m_recentFiles, which updateRecentFileActions then shows.
    readSettings();
    updateRecentFileActions();
    updateActions();
    updateTitle("Untitled");
    resize(1100, 760);
    // The relay is handed to the run on the design thread. Queued connections deliver its signals
    // to these slots on the window's thread, so the status bar and the view are only touched
    // there.
    connect(&m_progress, &CProgressRelay::progressChanged, this, &CMainFrame::onProgress, Qt::QueuedConnection);
    connect(
        &m_progress, &CProgressRelay::searchWorkKnown, this,
        [this](const SearchWork& work) { m_estimate->OnSearchWork(work); }, Qt::QueuedConnection);
    connect(&m_progress, &CProgressRelay::windowsSearched, this, &CMainFrame::onWindowsSearched, Qt::QueuedConnection);
    m_runClock->setObjectName("runClock");
    m_runClock->setInterval(1000);  // the elapsed time moves on while one gene takes long
    // Each tick refreshes the status text. showRunStatus does nothing when no design is running or
    // a stop has been asked for.
    connect(m_runClock, &QTimer::timeout, this, &CMainFrame::showRunStatus);
    // Copy's enabling follows the row selection in the tables.
    connect(m_results, &CResultsArea::rowSelectionChanged, this, &CMainFrame::updateActions);
}

// The wait is done in 20 ms slices with event processing in between, so a message the run is
// blocked on can still be handled on this thread. m_designThread is null when no run is going, and
// the thread is deleted only after it has ended.
CMainFrame::~CMainFrame() {
    // The run may be waiting for a message to be acknowledged on this thread.
    m_progress.RequestStop();
    while (m_designThread && !m_designThread->wait(QDeadlineTimer(20))) QCoreApplication::processEvents();
    delete m_designThread;
}

void CMainFrame::createActions() {
    // Each action is owned by the window and added to it, and its object name identifies it.
    const auto make = [this](const char* pszName, const QString& strText, const QIcon& icon = {}) {
        auto* act = new QAction(icon, strText, this);
        act->setObjectName(pszName);
        addAction(act);  // keeps the shortcut alive while the tool bar is hidden
        return act;
    };
    m_newAct = make("new", "&New", style()->standardIcon(QStyle::SP_FileIcon));
    m_newAct->setShortcut(QKeySequence::New);
    m_newAct->setStatusTip("Start a new document");
    connect(m_newAct, &QAction::triggered, this, &CMainFrame::OnFileNew);

    m_openAct = make("open", "&Open...", style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_openAct->setShortcut(QKeySequence::Open);
    m_openAct->setStatusTip("Open a gene file");
    connect(m_openAct, &QAction::triggered, this, &CMainFrame::OnFileOpen);
    m_openAnnotationAct = make("openAnnotation", "Open &Genome and Annotation...");
    m_openAnnotationAct->setStatusTip("Design on the transcripts of a GFF3 or GTF annotation, built from its genome");
    connect(m_openAnnotationAct, &QAction::triggered, this, &CMainFrame::OnOpenGenomeAnnotation);

    m_saveAct = make("save", "&Save", style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_saveAct->setShortcut(QKeySequence::Save);
    m_saveAct->setStatusTip("Save the design on screen as one HTML page");
    connect(m_saveAct, &QAction::triggered, this, &CMainFrame::OnSaveHtml);

    // close goes through closeEvent, which handles a running design.
    m_exitAct = make("exit", "E&xit");
    m_exitAct->setStatusTip("Quit the program");
    connect(m_exitAct, &QAction::triggered, this, &QWidget::close);

    // The tables are read-only and the gene file is never written: nothing to cut or paste.
    m_cutAct = make("cut", "Cu&t", ToolIcon(ToolImage::Cut));
    m_cutAct->setShortcuts(QKeySequence::Cut);
    m_cutAct->setStatusTip("Cut: nothing in this window can be cut");
    m_copyAct = make("copy", "&Copy", ToolIcon(ToolImage::Copy));
    m_copyAct->setShortcuts(QKeySequence::Copy);
    m_copyAct->setStatusTip("Copy the selected table rows as tab-separated text");
    connect(m_copyAct, &QAction::triggered, m_results, &CResultsArea::CopySelectedRows);
    m_pasteAct = make("paste", "&Paste", ToolIcon(ToolImage::Paste));
    m_pasteAct->setShortcuts(QKeySequence::Paste);
    m_pasteAct->setStatusTip("Paste: nothing in this window takes a paste");
    m_printAct = make("print", "&Print", ToolIcon(ToolImage::Print));
    m_printAct->setStatusTip("Print: save the design as an HTML page and print it from a browser");
    m_undoAct = make("undo", "&Undo");
    // Alt+Backspace works as a second Undo key.
    m_undoAct->setShortcuts({QKeySequence::Undo, QKeySequence(Qt::ALT | Qt::Key_Backspace)});

    // Save on the tool bar and this menu entry both lead to OnSaveHtml.
    m_saveHtmlAct = make("saveHtml", "Save Report as &HTML...");
    m_saveHtmlAct->setStatusTip("Write the last design as one HTML page to view in a browser");
    connect(m_saveHtmlAct, &QAction::triggered, this, &CMainFrame::OnSaveHtml);

    m_exportAct = make("exportFasta", "&Export Probes as FASTA...");
    m_exportAct->setStatusTip("Write the selected probes of the last design as FASTA");
    connect(m_exportAct, &QAction::triggered, this, &CMainFrame::OnExportFasta);
    m_exportBedAct = make("exportBed", "Export Probes as &BED...");
    m_exportBedAct->setStatusTip(
        "Write the selected probes of the last design as BED12, on the genome when "
        "designed from an annotation");
    connect(m_exportBedAct, &QAction::triggered, this, &CMainFrame::OnExportBed);

    m_designAct = make("design", "Design", style()->standardIcon(QStyle::SP_MediaPlay));
    m_designAct->setShortcut(Qt::Key_F5);
    m_designAct->setStatusTip("Design probes for the genes of the open file");
    connect(m_designAct, &QAction::triggered, this, &CMainFrame::OnDesign);

    m_checkAct = make("checkProbes", "&Check Probes...");
    m_checkAct->setStatusTip("Check the probes of a FASTA file against the open genes with the current parameters");
    connect(m_checkAct, &QAction::triggered, this, &CMainFrame::OnCheckProbes);

    m_exportCheckAct = make("exportCheck", "Export Probe &Check...");
    m_exportCheckAct->setStatusTip("Write the table of the last probe check");
    connect(m_exportCheckAct, &QAction::triggered, this, &CMainFrame::OnExportCheck);

    m_stopAct = make("stop", "&Stop", style()->standardIcon(QStyle::SP_MediaStop));
    // Escape stops the run, which ends through onDesignFinished with the outcome Stopped.
    m_stopAct->setShortcut(Qt::Key_Escape);
    m_stopAct->setStatusTip("Stop the running design; nothing is written");
    connect(m_stopAct, &QAction::triggered, this, &CMainFrame::OnStop);

    m_parametersAct = make("parameters", "Parameters...", ToolIcon(ToolImage::Parameters));
    m_parametersAct->setStatusTip("Change the design parameters");
    connect(m_parametersAct, &QAction::triggered, this, &CMainFrame::OnParameters);

    m_aboutAct = make("about", "&About Kestrel...", style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_aboutAct->setStatusTip("Show the program's version");
    connect(m_aboutAct, &QAction::triggered, this, &CMainFrame::OnAbout);

    m_statusBarAct = make("statusBar", "&Status Bar");
    m_statusBarAct->setCheckable(true);
    m_statusBarAct->setChecked(true);
    // Hides or shows the status bar, with the actions' status tips along with it.
    connect(m_statusBarAct, &QAction::toggled, this, [this](bool bShown) { statusBar()->setVisible(bShown); });

    // Shown only while the list is empty, and always disabled; it marks where the recent files go.
    m_noRecentAct = make("noRecentFile", "Recent File");
    // Every recent-file action has the same object name. The captured index picks the entry that
    // sits in that place in m_recentFiles at the moment the action is triggered.
    for (int i = 0; i < kRecentFileCount; ++i) {
        m_recentFileActs[i] = make("recentFile", QString());
        connect(m_recentFileActs[i], &QAction::triggered, this, [this, i] { openRecentFile(i); });
    }
}

void CMainFrame::createMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(m_newAct);
    file->addAction(m_openAct);
    file->addAction(m_openAnnotationAct);
    file->addSeparator();
    file->addAction(m_noRecentAct);
    for (QAction* act : m_recentFileActs) file->addAction(act);
    file->addSeparator();
    file->addAction(m_exportAct);
    file->addAction(m_exportBedAct);
    file->addAction(m_saveHtmlAct);
    file->addAction(m_exportCheckAct);
    file->addSeparator();
    file->addAction(m_exitAct);

    QMenu* design = menuBar()->addMenu("&Design");
    design->addAction(m_designAct);
    design->addAction(m_checkAct);
    design->addAction(m_stopAct);
    design->addSeparator();
    design->addAction(m_parametersAct);

    // The tool bar is made here because the View menu needs its toggleViewAction; createToolBars
    // only fills and places it.
    m_toolBar = new QToolBar("Standard", this);
    m_toolBar->setObjectName("toolBar");
    m_toolBarAct = m_toolBar->toggleViewAction();
    m_toolBarAct->setText("&Toolbar");
    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(m_toolBarAct);
    view->addAction(m_statusBarAct);

    menuBar()->addMenu("&Help")->addAction(m_aboutAct);
}

void CMainFrame::createToolBars() {
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->addActions({m_newAct, m_openAct, m_saveAct});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_cutAct, m_copyAct, m_pasteAct});
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_printAct);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_aboutAct);
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_designAct, m_stopAct});
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_parametersAct);
    // Each tool tip is the status tip with the shortcut in native text added, for example "Start a
    // new document (Ctrl+N)" where New is Ctrl+N. Actions without a shortcut get the status tip
    // alone.
    for (QAction* act : m_toolBar->actions()) {
        const QString strKeys = act->shortcut().toString(QKeySequence::NativeText);
        act->setToolTip(act->statusTip() + (strKeys.isEmpty() ? QString() : " (" + strKeys + ")"));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::createStatusBar() {
    m_statusText = new QLabel(kReady);
    m_statusText->setObjectName("statusText");
    m_statusText->setTextFormat(Qt::PlainText);  // it may name a gene
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The stretch of 1 gives the text all the width the permanent widgets leave.
    statusBar()->addWidget(m_statusText, 1);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName("designProgress");
    m_progressBar->setMaximumWidth(160);
    // Hidden until OnDesign shows it; onDesignFinished hides it again.
    m_progressBar->hide();
    statusBar()->addPermanentWidget(m_progressBar);
    m_warningsButton = new QToolButton;
    m_warningsButton->setObjectName("inputWarnings");
    m_warningsButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_warningsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_warningsButton->setAutoRaise(true);
    m_warningsButton->setToolTip("Show what the input holds that a design reads as written but hardly meant");
    // Hidden until updateInputWarnings finds at least one warning.
    m_warningsButton->hide();
    connect(m_warningsButton, &QToolButton::clicked, this, &CMainFrame::showWarningDetails);
    statusBar()->addPermanentWidget(m_warningsButton);
    // The lock keys' state is not portable to query; the indicators show it as off.
    for (const char* pszIndicator : {"CAP", "NUM", "SCRL"}) {
        auto* indicator = new QLabel(pszIndicator);
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Disabled labels are drawn greyed, which is how the indicators show the lock keys as off.
        indicator->setEnabled(false);
        statusBar()->addPermanentWidget(indicator);
    }
}

// Every command's enabling: the ones that would change the document or start another run wait
// for a running design, Stop waits for one; Copy waits for selected rows; cut, paste, print and
// undo have nothing to act on.
void CMainFrame::updateActions() {
    const bool bIdle = !IsDesignRunning();
    for (QAction* act : {m_newAct, m_openAct, m_openAnnotationAct, m_designAct, m_checkAct, m_parametersAct})
        act->setEnabled(bIdle);
    // The check table can be exported only while idle and only once a check has produced a table.
    m_exportCheckAct->setEnabled(bIdle && !m_results->Check().strTable.empty());
    for (QAction* act : m_recentFileActs) act->setEnabled(bIdle);
    m_stopAct->setEnabled(!bIdle);
    // Export and the three lines that follow it need an idle window and a design snapshot. Save,
    // Save HTML and BED copy Export's state, so they stay in step with it.
    m_exportAct->setEnabled(bIdle && m_results->Snapshot() != nullptr);
    m_saveHtmlAct->setEnabled(m_exportAct->isEnabled());
    m_exportBedAct->setEnabled(m_exportAct->isEnabled());
    m_saveAct->setEnabled(m_exportAct->isEnabled());
    m_copyAct->setEnabled(m_results->HasSelectedRows());
    // The placeholder entry is disabled here too, so that clicking it never does anything.
    for (QAction* act : {m_cutAct, m_pasteAct, m_printAct, m_undoAct, m_noRecentAct}) act->setEnabled(false);
}

void CMainFrame::updateRecentFileActions() {
    for (int i = 0; i < kRecentFileCount; ++i) {
        // For example, with two recent files, actions 0 and 1 show "&1 path" and "&2 path" and the
        // rest are hidden.
        const bool bUsed = i < m_recentFiles.size();
        m_recentFileActs[i]->setVisible(bUsed);
        if (bUsed)
            m_recentFileActs[i]->setText(QString("&%1 %2").arg(i + 1).arg(
                QDir::toNativeSeparators(m_recentFiles[i]).replace('&', "&&")));  // no mnemonic of the path's
    }
    m_noRecentAct->setVisible(m_recentFiles.isEmpty());
}

void CMainFrame::updateTitle(const QString& strDocumentName) { setWindowTitle(strDocumentName + " - Kestrel"); }

void CMainFrame::readSettings() {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    settings.beginGroup("Recent File List");
    m_recentFiles.clear();
    // Keys File1 to FileN are read and empty ones skipped, so the list closes up. If only File1
    // and File3 are set, the list holds those two paths.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString strPath = settings.value(QString("File%1").arg(i)).toString();
        if (!strPath.isEmpty()) m_recentFiles.append(strPath);
    }
}

void CMainFrame::writeSettings() const {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    // The group is removed first, so entries left over from a longer earlier list do not come back
    // on the next read.
    settings.remove("Recent File List");
    settings.beginGroup("Recent File List");
    for (int i = 0; i < m_recentFiles.size(); ++i) settings.setValue(QString("File%1").arg(i + 1), m_recentFiles[i]);
}

bool CMainFrame::ProcessCommandLine(const QStringList& arguments) {
    // A SIMD environment that fails ends the start-up before any document opens; main then returns
    // 1.
    if (const std::string strSimd = SimdEnvironmentError(); !strSimd.empty()) {
        m_messages.ShowMessage(strSimd);
        return false;
    }
    // arguments[0] is the program and arguments[1] the first positional argument; any further
    // positional arguments are ignored.
    if (arguments.size() < 2) {
        OnFileNew();
        return true;
    }
    // A file that fails to open makes this return false, so main exits with 1.
    return OpenDocumentFile(arguments.at(1));
}

// Opened through its full path whichever way it was named, so the report and the recent-file
// list show the same path.
bool CMainFrame::OpenDocumentFile(const QString& strPath) {
    const QFileInfo file(strPath);
    // When the document refuses the file, the title, the recent list, the warnings and the results
    // all stay as they were.
    if (!m_doc.OnOpenDocument(QFile::encodeName(file.absoluteFilePath()).toStdString())) return false;
    updateTitle(file.fileName());
    // Removing before prepending moves a path already in the list to the front without listing it
    // twice. The loop below then drops the oldest paths beyond kRecentFileCount.
    m_recentFiles.removeAll(file.absoluteFilePath());
    m_recentFiles.prepend(file.absoluteFilePath());
    while (m_recentFiles.size() > kRecentFileCount) m_recentFiles.removeLast();
    updateRecentFileActions();
    // The list is saved on each open, not only when the window closes.
    writeSettings();
    updateInputWarnings();
    // A new document has no design yet, so the old results and any progress are cleared.
    clearResults();
    return true;
}

// The input's warnings stay in the status bar without stopping the user: a button that counts
// them and shows them all.
void CMainFrame::updateInputWarnings(const std::vector<std::string>& vGroupWarnings) {
    // The list is rebuilt on every call, the document's input warnings first and then the group
    // warnings passed in.
    m_warnings.clear();
    for (const std::string& strWarning : InputWarnings(m_doc.Input())) m_warnings << QString::fromStdString(strWarning);
    for (const std::string& strWarning : vGroupWarnings) m_warnings << QString::fromStdString(strWarning);
    m_warningsButton->setVisible(!m_warnings.isEmpty());
    // Gives "1 warning" for one and "3 warnings" for three.
    m_warningsButton->setText(m_warnings.size() == 1 ? "1 warning" : QString("%1 warnings").arg(m_warnings.size()));
}

void CMainFrame::showWarningDetails() {
    // As plain text, for the gene names in the warnings.
    auto* box = new QMessageBox(QMessageBox::Warning, "Kestrel",
                                m_warningsButton->text() + " about the input:\n\n" + m_warnings.join("\n\n"),
                                QMessageBox::Ok, this);
    box->setObjectName("inputWarningDetails");
    box->setTextFormat(Qt::PlainText);
    // The box is modeless and deletes itself when closed, so several can be open while the user
    // keeps working.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

// Reads the strand stored under kExportStrandKey. Any value other than "antisense", including a
// missing key, reads as Sense.
ProbeStrand CMainFrame::readExportStrand() const {
    const QString strStrand = QSettings(kSettingsOrganization, kSettingsApplication).value(kExportStrandKey).toString();
    return strStrand == "antisense" ? ProbeStrand::Antisense : ProbeStrand::Sense;
}

void CMainFrame::writeExportStrand(ProbeStrand strand) const {
    QSettings(kSettingsOrganization, kSettingsApplication)
        .setValue(kExportStrandKey, strand == ProbeStrand::Antisense ? "antisense" : "sense");
}

void CMainFrame::openRecentFile(int iIndex) {
    // value returns an empty path for an index outside the list. A file that fails to open is
    // dropped from the list, which is then shown and saved again.
    if (OpenDocumentFile(m_recentFiles.value(iIndex))) return;
    m_recentFiles.removeAt(iIndex);
    updateRecentFileActions();
    writeSettings();
}

void CMainFrame::OnFileNew() {
    // The document starts empty and the results are cleared with it, as on Open.
    m_doc.OnNewDocument();
    updateTitle("Untitled");
    clearResults();
}

// The results shown are those of the document's last design: another document has none yet,
// and no step of a design to show.
void CMainFrame::clearResults() {
    m_view->Clear();
    // With no snapshot, updateActions (called below) disables the exports and Save.
    m_results->SetSnapshot(nullptr);
    m_statusText->setText(kReady);
    updateActions();
}

void CMainFrame::OnFileOpen() {
    const QString strPath = QFileDialog::getOpenFileName(this, "Open", QString(), "All Files (*)");
    if (!strPath.isEmpty()) OpenDocumentFile(strPath);
}

// Two paths, the genome first; the transcripts built replace the genes as a gene file would.
void CMainFrame::OnOpenGenomeAnnotation() {
    // The annotation dialog starts in the genome's folder. Cancelling either dialog leaves the
    // document unchanged.
    const QString strGenome = QFileDialog::getOpenFileName(this, "Open Genome", QString(),
                                                           "FASTA genomes (*.fa *.fasta *.fna *.gz);;All Files (*)");
    if (strGenome.isEmpty()) return;
    const QString strAnnotation =
        QFileDialog::getOpenFileName(this, "Open Annotation", QFileInfo(strGenome).absolutePath(),
                                     "GFF3 and GTF annotations (*.gff *.gff3 *.gtf *.gz);;All Files (*)");
    if (strAnnotation.isEmpty()) return;
    const QFileInfo annotation(strAnnotation);
    // The transcripts are built from the annotation's exon features. This path is not added to the
    // recent-file list.
    if (!m_doc.OnOpenAnnotation(QFile::encodeName(QFileInfo(strGenome).absoluteFilePath()).toStdString(),
                                QFile::encodeName(annotation.absoluteFilePath()).toStdString(),
                                AnnotationFeature::Exon))
        return;
    updateTitle(annotation.fileName());
    updateInputWarnings();
    clearResults();
}

void CMainFrame::OnDesign() {
    if (IsDesignRunning()) return;
    // The groups are read as the design starts: the grouping or its file may have changed since.
    const std::optional<std::vector<std::string>> vGroupWarnings =
        m_doc.GeneCount() > 0 ? m_doc.TakeGroups() : std::vector<std::string>{};
    if (!vGroupWarnings) return;
    // Kept for HtmlDesignFacts when the run finishes.
    m_vGroupWarnings = *vGroupWarnings;
    updateInputWarnings(m_vGroupWarnings);  // the parameters may have changed since the file was opened
    // Clears a stop left over from the previous run, which would otherwise end this one at once.
    m_progress.ClearStop();
    // A new estimate for each run, over the document as it stands now.
    m_estimate = std::make_unique<ProgressEstimate>(m_doc);
    // The run writes m_runOutcome on the worker thread; onDesignFinished reads it only after the
    // thread has finished.
    m_designThread = QThread::create([this] { m_runOutcome = RunDesign(m_doc, m_progress); });
    // The thread object belongs to the window's thread, so finished reaches onDesignFinished
    // through the event loop there.
    connect(m_designThread, &QThread::finished, this, &CMainFrame::onDesignFinished);
    m_progressBar->show();
    // Disables every command that could change the document while the run uses it.
    updateActions();
    showRunStatus();
    m_runClock->start();
    m_designThread->start();
}

void CMainFrame::OnStop() {
    // Only asks the run to stop. The thread goes on to its end, and onDesignFinished reports the
    // outcome Stopped.
    if (!IsDesignRunning()) return;
    m_progress.RequestStop();
    // showRunStatus writes nothing once a stop is requested, so this text stays until the run
    // ends.
    m_statusText->setText("Stopping the design ...");
}

// The status bar before the view, so that the two show the same step as the view repaints.
void CMainFrame::onProgress(const DesignProgress& progress) {
    // The estimate takes the step first so that the status text shows it.
    m_estimate->OnProgress(progress);
    showRunStatus();
    m_view->SetProgress(progress);
}

void CMainFrame::onWindowsSearched(int iGene, int nWindows) {
    m_estimate->OnWindowsSearched(iGene, nWindows);
    showRunStatus();
}

// While a message of the run waits for the user, so does the run: its clock stands still.
void CMainFrame::pauseRunClock(bool bPaused) {
    // The message wrapper calls this with true as a message opens. The clock restarts after the
    // message closes only if the run is still going.
    if (bPaused)
        m_runClock->stop();
    else if (IsDesignRunning())
        m_runClock->start();
}

void CMainFrame::showRunStatus() {
    if (!IsDesignRunning() || m_progress.StopRequested()) return;
    const ProgressState state = m_estimate->State();
    m_statusText->setText(RunStatusText(state));
    // The maximum is at least 1. With no genes the range is 0 to 1 rather than 0 to 0, which
    // QProgressBar would show as a busy bar.
    m_progressBar->setRange(0, std::max(state.nGenes, 1));
    m_progressBar->setValue(state.nGenesSearched);
}

void CMainFrame::onDesignFinished() {
    // The finished signal can arrive before the thread has fully ended; waiting makes sure it has
    // before it is deleted.
    m_designThread->wait();
    delete m_designThread;
    m_designThread = nullptr;
    m_runClock->stop();
    m_progressBar->hide();
    switch (m_runOutcome) {
        case DesignOutcome::Designed: {
            // The result moves to the results area: a copy of a large design's records (1.8
            // million for 4 Mb) would hold the window for seconds and the memory twice.
            // The genes and placements of the design are taken before the result they may belong
            // to moves (common probes).
            std::vector<GenomePlacement> vPlacements = DesignPlacements(m_doc);
            std::vector<Gene> vGenes = DesignGenes(m_doc);
            // After the move, m_doc.result holds whatever a moved-from result holds; the design
            // lives on only in the snapshot.
            m_results->SetSnapshot(std::make_shared<CDesignSnapshot>(CDesignSnapshot{
                std::move(vGenes), m_doc.params, std::move(m_doc.result), m_doc.strInputPath,
                HtmlDesignFacts(m_doc, m_vGroupWarnings), std::move(vPlacements), m_doc.grouping, m_doc.groups}));
            // DefaultReportPath names the report that the run wrote next to the input.
            const QString strReport = QFile::decodeName(DefaultReportPath(m_doc.strInputPath).c_str());
            m_statusText->setText("Report: " + QDir::toNativeSeparators(strReport));
            break;
        }
        case DesignOutcome::Stopped: m_statusText->setText("Design stopped; nothing was written."); break;
        case DesignOutcome::OutputFailed:
            m_statusText->setText("Report not written: " + QString::fromStdString(m_doc.result.strFailure));
            break;
        // Any other outcome returns the status bar to Ready.
        default: m_statusText->setText(kReady); break;
    }
    // The view is cleared for every outcome but Designed.
    if (m_runOutcome != DesignOutcome::Designed) m_view->Clear();  // no design is complete
    updateActions();
    if (m_bCloseAfterDesign) {
        // The flag is cleared before close, so closeEvent finds no run and closes, and the
        // "designed" message is not shown to a closing window.
        m_bCloseAfterDesign = false;
        close();
        return;
    }
    if (m_runOutcome == DesignOutcome::Designed) m_messages.ShowMessage(kDesignedMessage);
}

// The design on screen as the page that kestrel-design --html writes.
void CMainFrame::OnSaveHtml() {
    // The lambda below runs only when writeExport reaches the write, after the clash check and the
    // overwrite question.
    const SnapshotPtr& snapshot = m_results->Snapshot();
    if (!snapshot || IsDesignRunning()) return;
    const auto page = [&] {
        HtmlRunFacts run = snapshot->htmlRun;
        // The hash is of the gene file as it is at save time. An unreadable file gives a note in
        // its place.
        run.strGeneSha256 = Sha256OfFile(snapshot->strInputPath).value_or("(the file cannot be read)");
        run.strProgram = "kestrel " KESTREL_VERSION;
        run.strWorkers = std::to_string(ResolveThreadCount(0));
        return HtmlReportText({run, snapshot->vGenes, snapshot->result, snapshot->params.iProbeLength,
                               GroupOutputsOf(snapshot->grouping, snapshot->groups, snapshot->result),
                               &snapshot->vPlacements});
    };
    const QString strPath =
        saveThroughDialog("Save Report as HTML", snapshot->strInputPath + ".html", "HTML pages (*.html);;All files (*)",
                          RunFile::Html, "--html", page, snapshot->strInputPath);
    if (!strPath.isEmpty()) m_statusText->setText("Report written to " + QDir::toNativeSeparators(strPath));
}

// A path refused or not written is offered again, to pick another; empty when the user cancels.
QString CMainFrame::saveThroughDialog(const QString& strTitle, const std::string& strDefault, const QString& strFilter,
                                      RunFile kind, const std::string& strOption,
                                      const std::function<std::string()>& text, const std::string& strGenePath) {
    // The dialog opens again at the last path chosen. DontConfirmOverwrite leaves the question to
    // writeExport, so it is asked only once.
    QString strPath = QFile::decodeName(strDefault.c_str());
    do {
        strPath = QFileDialog::getSaveFileName(this, strTitle, strPath, strFilter, nullptr,
                                               QFileDialog::DontConfirmOverwrite);
        if (strPath.isEmpty()) return {};
    } while (!writeExport(kind, strOption, strPath, text, strGenePath));
    return strPath;
}

void CMainFrame::OnExportFasta() {
    const SnapshotPtr& snapshot = m_results->Snapshot();
    if (!snapshot || IsDesignRunning()) return;
    // Proposes the input path with ".probes.fa" added, on the strand of the last export.
    CExportDlg dialog(QFile::decodeName((snapshot->strInputPath + ".probes.fa").c_str()), readExportStrand(), this);
    // dialog.Strand() is read when the dialog writes, so the strand picked in the dialog is the
    // one used.
    const auto fasta = [&] {
        return SelectedProbesFasta(snapshot->vGenes, snapshot->result.vProbes, snapshot->params.iProbeLength,
                                   dialog.Strand(),
                                   GroupOutputsOf(snapshot->grouping, snapshot->groups, snapshot->result));
    };
    dialog.SetWriter(
        [&] { return writeExport(RunFile::Fasta, "--fasta", dialog.Path(), fasta, snapshot->strInputPath); });
    if (dialog.exec() != QDialog::Accepted) return;
    // The strand is stored only after a write was accepted; OnExportBed reads it.
    writeExportStrand(dialog.Strand());
    m_statusText->setText("Probes written to " + QDir::toNativeSeparators(dialog.Path()));
}

// On the strand of the last FASTA export, so that bedtools cuts the probes as that file holds them.
void CMainFrame::OnExportBed() {
    const SnapshotPtr& snapshot = m_results->Snapshot();
    if (!snapshot || IsDesignRunning()) return;
    const auto bed = [&] {
        // readExportStrand is called when the text is built, after the dialog closes.
        return SelectedProbesBed(snapshot->vGenes, snapshot->vPlacements, snapshot->result.vProbes,
                                 snapshot->params.iProbeLength, readExportStrand());
    };
    const QString strPath =
        saveThroughDialog("Export Probes as BED", snapshot->strInputPath + ".probes.bed",
                          "BED files (*.bed);;All files (*)", RunFile::Bed, "--bed", bed, snapshot->strInputPath);
    if (!strPath.isEmpty()) m_statusText->setText("Probes written to " + QDir::toNativeSeparators(strPath));
}

// An export of the design on screen goes through the command line's check: never over the gene
// file or the report, over another existing file only when the user says Yes.
bool CMainFrame::writeExport(RunFile kind, const std::string& strOption, const QString& strPath,
                             const std::function<std::string()>& text, const std::string& strGenePath) {
    // Writing happens in this order: ExportClash refuses the gene file and the report; then an
    // existing file is replaced only on Yes; then RunFiles opens, writes and commits. Any refusal
    // or failure returns false, so the caller asks for another path.
    const std::string strFile = QFile::encodeName(strPath).toStdString();
    if (const std::optional<std::string> clash =
            ExportClash(kind, strOption, strFile, strGenePath, DefaultReportPath(strGenePath))) {
        m_messages.ShowMessage(*clash);
        return false;
    }
    if (QFileInfo::exists(strPath) &&
        !m_messages.AskYesNo(QDir::toNativeSeparators(strPath).toStdString() + " already exists. Replace it?"))
        return false;
    RunFiles files;
    files.AddOutput(kind, strOption, strFile);
    if (files.Open()) {
        // The text is built only after the output has opened.
        files.Put(kind, text());
        if (files.Commit()) return true;
    }
    m_messages.ShowMessage(files.Error());
    return false;
}

void CMainFrame::OnCheckProbes() {
    if (IsDesignRunning()) return;
    // A check needs genes to check the probes against.
    if (m_doc.GeneCount() == 0) {
        m_messages.ShowMessage("No Valid Gene File Loaded.");
        return;
    }
    const QString strPath = QFileDialog::getOpenFileName(this, "Check Probes", QString(),
                                                         "FASTA files (*.fa *.fasta *.fna);;All Files (*)");
    if (!strPath.isEmpty()) CheckProbeFile(strPath);
}

bool CMainFrame::CheckProbeFile(const QString& strPath) {
    const std::string strFile = QFile::encodeName(strPath).toStdString();
    const FileEntries<GivenProbe> probes = ReadProbeFile(strFile, false);
    // An unreadable probe file shows its error, and no check runs.
    if (probes.error) {
        m_messages.ShowMessage(*probes.error);
        return false;
    }
    // The check runs on a worker while a modal progress dialog counts the probes and offers to stop.
    QProgressDialog dialog("Checking probes ...", "Stop", 0, static_cast<int>(probes.vEntries.size()), this);
    dialog.setWindowModality(Qt::WindowModal);
    // A check that ends within half a second never shows the dialog.
    dialog.setMinimumDuration(500);
    CProgressRelay relay;
    // setValue gets the counts queued from the worker, and a cancel asks the local relay to stop
    // the check.
    connect(&relay, &CProgressRelay::probesChecked, &dialog, &QProgressDialog::setValue, Qt::QueuedConnection);
    connect(&dialog, &QProgressDialog::canceled, &relay, &CProgressRelay::RequestStop);
    std::optional<CheckResult> result;
    // The lambda captures locals by reference: relay, probes and result. The function therefore
    // must not return before the thread ends; the wait below makes sure it does not.
    QThread* pThread = QThread::create([&] { result = CheckGivenProbes(m_doc, probes.vEntries, relay, 0); });
    QEventLoop loop;
    connect(pThread, &QThread::finished, &loop, &QEventLoop::quit);
    pThread->start();
    // The local event loop keeps the window and the dialog answering until finished quits it.
    loop.exec();
    pThread->wait();
    delete pThread;
    // An empty result is reported as a stopped check; the table already shown stays as it was.
    if (!result) {
        m_statusText->setText("Check stopped.");
        return false;
    }
    // A probe passes when its verdict is Kept.
    const auto nPass = std::count_if(result->vChecked.begin(), result->vChecked.end(),
                                     [](const CheckedProbe& c) { return c.verdict == WindowStep::Kept; });
    m_results->SetCheckTable(
        {ProbeCheckTable(m_doc.vGenes, probes.vEntries, result->vChecked,
                         {m_doc.groups.vGroupOf.empty() ? nullptr : &m_doc.groups, m_doc.grouping.bBothStrands}),
         strFile, m_doc.strInputPath});
    m_statusText->setText(QString("Probes checked: %1 probes, %2 pass.").arg(result->vChecked.size()).arg(nPass));
    updateActions();
    return true;
}

void CMainFrame::OnExportCheck() {
    // The path prompt repeats until the table is written or the user cancels.
    if (m_results->Check().strTable.empty() || IsDesignRunning()) return;
    QString strPath = QFile::decodeName((m_results->Check().strProbePath + ".check.tsv").c_str());
    do {
        strPath = QFileDialog::getSaveFileName(this, "Export Probe Check", strPath, "Tables (*.tsv);;All files (*)",
                                               nullptr, QFileDialog::DontConfirmOverwrite);
        if (strPath.isEmpty()) return;
    } while (!WriteCheckTable(strPath));
}

bool CMainFrame::WriteCheckTable(const QString& strPath) {
    const CResultsArea::CheckTable& check = m_results->Check();
    // Adding the probe file as an input lets FindClash refuse writing the table over it.
    RunFiles probeFile;  // the probe file is an input too
    probeFile.AddInput("--check", check.strProbePath);
    probeFile.AddOutput(RunFile::CheckTable, "--check-output", QFile::encodeName(strPath).toStdString());
    if (const std::optional<std::string> clash = probeFile.FindClash()) {
        m_messages.ShowMessage(*clash);
        return false;
    }
    // writeExport then checks the path against the gene file and the report, and asks before
    // replacing an existing file.
    if (!writeExport(
            RunFile::CheckTable, "--check-output", strPath, [&] { return check.strTable; }, check.strGenePath))
        return false;
    m_statusText->setText("Probe check written to " + QDir::toNativeSeparators(strPath));
    return true;
}

void CMainFrame::OnParameters() {
    // The dialog works on a copy of the parameters and grouping; the document changes only when it
    // is accepted, and the next design reads the groups again.
    SettingsForm form = MakeSettingsForm(m_doc.params);
    form.grouping = m_doc.grouping;
    CSettingsDlg dialog(form, m_messages, this);
    if (dialog.exec() != QDialog::Accepted) return;
    ApplySettingsForm(dialog.Form(), m_doc.params);
    m_doc.grouping = dialog.Form().grouping;
}

void CMainFrame::OnAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The run owns the document until it ends; the window closes when the stopped run has ended,
    // or at once when the run ended while the question was open.
    if (IsDesignRunning()) {
        event->ignore();
        // The close is ignored first. A close while one is already pending, or a No answer, leaves
        // the window open and the run going.
        if (m_bCloseAfterDesign || !m_messages.AskYesNo("A design is running. Stop the design and exit?")) return;
        // Checked again because the run may have ended while the question was open; in that case
        // the window closes right away.
        if (IsDesignRunning()) {
            m_bCloseAfterDesign = true;
            OnStop();
            return;
        }
    }
    // The recent-file list is saved once more before the window goes.
    writeSettings();
    event->accept();
}

}  // namespace kestrel
