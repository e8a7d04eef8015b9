#pragma once
// Helpers shared by the Qt Test programs of the desktop program.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/recorders.h"

namespace kestrel::test {

// Texts typed into controls of one dialog, for data-driven cases.
template <class Id>
using Edits = QList<QPair<Id, QString>>;

using kestrel::testing::RecordingMessages;

// Settings go to a folder of the test's own, never to the user's.
inline void UseTemporarySettings(const QTemporaryDir& dir) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

// A copy of the bundled example in the given folder.
inline QString CopyExample(const QTemporaryDir& dir, const QString& strName = "genes.fa") {
    const QString strPath = dir.filePath(strName);
    QFile::remove(strPath);
    QFile::copy(KESTREL_SOURCE_DIR "/examples/genes.fa", strPath);
    return strPath;
}

// Runs act on the next modal dialog of type Dialog once its event loop runs.
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> act) {
    QTimer::singleShot(0, [act] {
        QElapsedTimer waited;
        waited.start();
        while (!qobject_cast<Dialog*>(QApplication::activeModalWidget()) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) act(*dialog);
    });
}

template <class Dialog>
QString TextOf(const Dialog& dialog, typename Dialog::ControlId id) {
    return qobject_cast<QLineEdit*>(dialog.Control(id))->text();
}

template <class Dialog>
void Type(Dialog& dialog, typename Dialog::ControlId id, const QString& strText) {
    qobject_cast<QLineEdit*>(dialog.Control(id))->setText(strText);
}

template <class Dialog>
void Click(Dialog& dialog, typename Dialog::ControlId id) {
    qobject_cast<QAbstractButton*>(dialog.Control(id))->click();
}

}  // namespace kestrel::test
