/*
 * Shows the program's messages and questions in modal boxes. A worker thread reaches them by
 * having the box run on the user-interface thread and waiting there for the answer.
 */
#include "gui/qt_platform.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QThread>

namespace kestrel {
namespace {

Q_LOGGING_CATEGORY(lcTrace, "kestrel.trace", QtInfoMsg)

// Messages name files and genes: their text shows as written.
int ExecPlainMessage(QMessageBox::Icon icon, const std::string& strText, QMessageBox::StandardButtons buttons) {
    // The active window, if there is one, becomes the box's parent, so the box opens over it.
    QMessageBox box(icon, QApplication::applicationDisplayName(), QString::fromStdString(strText), buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

void CMessageBoxSink::ShowMessage(const std::string& strText) {
    ExecPlainMessage(QMessageBox::Warning, strText, QMessageBox::Ok);
}

bool CMessageBoxSink::AskYesNo(const std::string& strQuestion) {
    return ExecPlainMessage(QMessageBox::Question, strQuestion, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CGuiThreadMessageSink::ShowMessage(const std::string& strText) {
    // A blocking queued call made from the user-interface thread itself would wait on its own
    // event loop forever, so that thread shows the box directly.
    if (QThread::currentThread() == qApp->thread())
        show(strText);
    else
        QMetaObject::invokeMethod(
            qApp, [&] { show(strText); }, Qt::BlockingQueuedConnection);
}

void CGuiThreadMessageSink::show(const std::string& strText) {
    if (m_onOpen) m_onOpen(true);
    m_target.ShowMessage(strText);
    if (m_onOpen) m_onOpen(false);
}

bool CGuiThreadMessageSink::AskYesNo(const std::string& strQuestion) {
    if (QThread::currentThread() == qApp->thread()) return m_target.AskYesNo(strQuestion);
    bool bYes = false;
    QMetaObject::invokeMethod(
        qApp, [&] { bYes = m_target.AskYesNo(strQuestion); }, Qt::BlockingQueuedConnection);
    return bYes;
}

void CProgressRelay::Trace(const std::string& strText) {
    qCDebug(lcTrace).noquote() << QString::fromStdString(strText);
}

}  // namespace kestrel
