#include "gui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

#include "design/design_run.h"
#include "design/input_warnings.h"
#include "gui/about_dlg.h"
#include "gui/icons.h"
#include "gui/kestrel_view.h"
#include "gui/settings_dlg.h"
#include "settings/parameter_forms.h"

namespace kestrel {

CMainFrame::CMainFrame(IMessageSink& messages, QWidget* parent)
    : QMainWindow(parent), m_messages(messages), m_doc(m_messages), m_view(new CKestrelView(this)) {
    setWindowIcon(ProgramIcon());
    setCentralWidget(m_view);
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    readSettings();
    updateRecentFileActions();
    updateActions();
    updateTitle("Untitled");
    resize(640, 480);
    connect(&m_progress, &CProgressRelay::progressChanged, this, &CMainFrame::onProgress, Qt::QueuedConnection);
}

CMainFrame::~CMainFrame() {
    // The run may be waiting for a message to be acknowledged on this thread.
    while (m_designThread && !m_designThread->wait(QDeadlineTimer(20))) QCoreApplication::processEvents();
    delete m_designThread;
}

void CMainFrame::createActions() {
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

    m_saveAct = make("save", "&Save", style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_saveAct->setShortcut(QKeySequence::Save);

    m_exitAct = make("exit", "E&xit");
    m_exitAct->setStatusTip("Quit the program");
    connect(m_exitAct, &QAction::triggered, this, &QWidget::close);

    m_cutAct = make("cut", "Cu&t", ToolIcon(ToolImage::Cut));
    m_cutAct->setShortcuts(QKeySequence::Cut);
    m_copyAct = make("copy", "&Copy", ToolIcon(ToolImage::Copy));
    m_copyAct->setShortcuts(QKeySequence::Copy);
    m_pasteAct = make("paste", "&Paste", ToolIcon(ToolImage::Paste));
    m_pasteAct->setShortcuts(QKeySequence::Paste);
    m_printAct = make("print", "&Print", ToolIcon(ToolImage::Print));

    m_designAct = make("design", "Design", style()->standardIcon(QStyle::SP_MediaPlay));
    m_designAct->setStatusTip("Design probes for the genes of the open file");
    connect(m_designAct, &QAction::triggered, this, &CMainFrame::OnDesign);

    m_parametersAct = make("parameters", "Parameters...", ToolIcon(ToolImage::Parameters));
    m_parametersAct->setStatusTip("Change the design parameters");
    connect(m_parametersAct, &QAction::triggered, this, &CMainFrame::OnParameters);

    m_aboutAct = make("about", "&About Kestrel...", style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_aboutAct->setStatusTip("Show the program's version");
    connect(m_aboutAct, &QAction::triggered, this, &CMainFrame::OnAbout);

    m_statusBarAct = make("statusBar", "&Status Bar");
    m_statusBarAct->setCheckable(true);
    m_statusBarAct->setChecked(true);
    connect(m_statusBarAct, &QAction::toggled, this, [this](bool bShown) { statusBar()->setVisible(bShown); });

    m_noRecentAct = make("noRecentFile", "Recent File");
    for (int i = 0; i < kRecentFileCount; ++i) {
        m_recentFileActs[i] = make("recentFile", QString());
        connect(m_recentFileActs[i], &QAction::triggered, this, [this, i] { openRecentFile(i); });
    }
}

void CMainFrame::createMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(m_openAct);
    file->addSeparator();
    file->addAction(m_noRecentAct);
    for (QAction* act : m_recentFileActs) file->addAction(act);
    file->addSeparator();
    file->addAction(m_exitAct);

    QMenu* design = menuBar()->addMenu("&Design");
    design->addAction(m_designAct);
    design->addSeparator();
    design->addAction(m_parametersAct);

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
    m_toolBar->addAction(m_designAct);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_parametersAct);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::createStatusBar() {
    statusBar()->addWidget(new QLabel("Ready"), 1);
    m_progressBar = new QProgressBar;
    m_progressBar->setMaximumWidth(160);
    m_progressBar->hide();
    statusBar()->addPermanentWidget(m_progressBar);
    m_warningsButton = new QToolButton;
    m_warningsButton->setObjectName("inputWarnings");
    m_warningsButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_warningsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_warningsButton->setAutoRaise(true);
    m_warningsButton->setToolTip("Show what the input holds that a design reads as written but hardly meant");
    m_warningsButton->hide();
    connect(m_warningsButton, &QToolButton::clicked, this, &CMainFrame::showWarningDetails);
    statusBar()->addPermanentWidget(m_warningsButton);
    // The lock keys' state is not portable to query; the indicators show it as off.
    for (const char* pszIndicator : {"CAP", "NUM", "SCRL"}) {
        auto* indicator = new QLabel(pszIndicator);
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setEnabled(false);
        statusBar()->addPermanentWidget(indicator);
    }
}

// Every command's enabling: the ones that would change the document or start another run wait
// for a running design; the editing and printing commands have no handler.
void CMainFrame::updateActions() {
    const bool bIdle = !IsDesignRunning();
    for (QAction* act : {m_newAct, m_openAct, m_designAct, m_parametersAct}) act->setEnabled(bIdle);
    for (QAction* act : m_recentFileActs) act->setEnabled(bIdle);
    for (QAction* act : {m_cutAct, m_copyAct, m_pasteAct, m_printAct, m_noRecentAct}) act->setEnabled(false);
}

void CMainFrame::updateRecentFileActions() {
    for (int i = 0; i < kRecentFileCount; ++i) {
        const bool bUsed = i < m_recentFiles.size();
        m_recentFileActs[i]->setVisible(bUsed);
        if (bUsed)
            m_recentFileActs[i]->setText(QString("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(m_recentFiles[i])));
    }
    m_noRecentAct->setVisible(m_recentFiles.isEmpty());
}

void CMainFrame::updateTitle(const QString& strDocumentName) { setWindowTitle(strDocumentName + " - Kestrel"); }

void CMainFrame::readSettings() {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    settings.beginGroup("Recent File List");
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString strPath = settings.value(QString("File%1").arg(i)).toString();
        if (!strPath.isEmpty()) m_recentFiles.append(strPath);
    }
}

void CMainFrame::writeSettings() const {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    settings.remove("Recent File List");
    settings.beginGroup("Recent File List");
    for (int i = 0; i < m_recentFiles.size(); ++i) settings.setValue(QString("File%1").arg(i + 1), m_recentFiles[i]);
}

bool CMainFrame::ProcessCommandLine(const QStringList& arguments) {
    if (arguments.size() < 2) {
        OnFileNew();
        return true;
    }
    return OpenDocumentFile(arguments.at(1));
}

bool CMainFrame::OpenDocumentFile(const QString& strPath) {
    if (!m_doc.OnOpenDocument(QFile::encodeName(strPath).toStdString())) return false;
    const QFileInfo file(strPath);
    updateTitle(file.fileName());
    m_recentFiles.removeAll(file.absoluteFilePath());
    m_recentFiles.prepend(file.absoluteFilePath());
    while (m_recentFiles.size() > kRecentFileCount) m_recentFiles.removeLast();
    updateRecentFileActions();
    writeSettings();
    showInputWarnings();
    return true;
}

// The input's warnings in the status bar, without stopping the user: the first one as the
// message, all of them a click away.
void CMainFrame::showInputWarnings() {
    m_warnings.clear();
    for (const std::string& strWarning : InputWarnings(m_doc)) m_warnings << QString::fromStdString(strWarning);
    m_warningsButton->setVisible(!m_warnings.isEmpty());
    m_warningsButton->setText(m_warnings.size() == 1 ? "1 warning" : QString("%1 warnings").arg(m_warnings.size()));
    if (m_warnings.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage("Warning: " + m_warnings.first());
}

void CMainFrame::showWarningDetails() {
    auto* box = new QMessageBox(QMessageBox::Warning, "Kestrel",
                                m_warningsButton->text() + " about the input:", QMessageBox::Ok, this);
    box->setObjectName("inputWarningDetails");
    box->setInformativeText(m_warnings.join("\n\n"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void CMainFrame::openRecentFile(int iIndex) {
    if (OpenDocumentFile(m_recentFiles.value(iIndex))) return;
    m_recentFiles.removeAt(iIndex);
    updateRecentFileActions();
    writeSettings();
}

void CMainFrame::OnFileNew() {
    m_doc.OnNewDocument();
    updateTitle("Untitled");
}

void CMainFrame::OnFileOpen() {
    const QString strPath = QFileDialog::getOpenFileName(this, "Open", QString(), "All Files (*)");
    if (!strPath.isEmpty()) OpenDocumentFile(strPath);
}

void CMainFrame::OnDesign() {
    if (IsDesignRunning()) return;
    m_nRunGenes = m_doc.GeneCount();
    showInputWarnings();  // the parameters may have changed since the file was opened
    m_designThread = QThread::create([this] {
        if (RunDesign(m_doc, m_progress) == DesignOutcome::Designed) m_doc.Messages().ShowMessage(kDesignedMessage);
    });
    connect(m_designThread, &QThread::finished, this, &CMainFrame::onDesignFinished);
    m_progressBar->setRange(0, m_nRunGenes + 1);
    m_progressBar->reset();
    m_progressBar->show();
    updateActions();
    m_designThread->start();
}

void CMainFrame::onProgress(int iCurrentGene) {
    m_view->SetProgress(iCurrentGene, m_nRunGenes);
    m_progressBar->setValue(iCurrentGene);
}

void CMainFrame::onDesignFinished() {
    m_designThread->wait();
    delete m_designThread;
    m_designThread = nullptr;
    m_progressBar->hide();
    updateActions();
    if (m_bCloseAfterDesign) close();
}

void CMainFrame::OnParameters() {
    CSettingsDlg dialog(MakeSettingsForm(m_doc.params), m_messages, this);
    if (dialog.exec() == QDialog::Accepted) ApplySettingsForm(dialog.Form(), m_doc.params);
}

void CMainFrame::OnAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The run owns the document until it ends; the window closes then.
    if (IsDesignRunning()) {
        m_bCloseAfterDesign = true;
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}

}  // namespace kestrel
