#pragma once
// Helpers shared by the Qt Test programs of the desktop program.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/recorders.h"
#include "tests/support/scratch_dir.h"

namespace kestrel::test {

// Texts typed into controls of one dialog, for data-driven cases.
template <class Id>
using Edits = QList<QPair<Id, QString>>;

using kestrel::testing::RecordingMessages;
using kestrel::testing::ScratchDir;

// The folder that holds the test program's settings for as long as it runs.
inline const ScratchDir& SettingsDir() {
    static const ScratchDir dir;
    return dir;
}

// Qt's test mode, and the settings in the program's own scratch folder: a test never reads or
// writes a user's settings. Every test object calls it from its initMain(), which Qt runs
// before the application exists and so before anything can read a setting.
inline void UseTestSettings() {
    QStandardPaths::setTestModeEnabled(true);
    const QString strDir = QString::fromStdString(SettingsDir().Path().string());
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, strDir);
}

inline QString FilePath(const ScratchDir& dir, const QString& strName) {
    return QString::fromStdString(dir.File(strName.toStdString()));
}

// A copy of the bundled example in the given folder.
inline QString CopyExample(const ScratchDir& dir, const QString& strName = "genes.fa") {
    const QString strPath = FilePath(dir, strName);
    QFile::remove(strPath);
    QFile::copy(KESTREL_SOURCE_DIR "/examples/genes.fa", strPath);
    return strPath;
}

// A copy of the bundled example with the given replacements made in its text.
inline QString EditedExample(const ScratchDir& dir, const QString& strName,
                             const QList<QPair<QByteArray, QByteArray>>& replacements) {
    QFile example(KESTREL_SOURCE_DIR "/examples/genes.fa");
    QByteArray text = example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray();
    for (const auto& [from, to] : replacements) text.replace(from, to);
    return QString::fromStdString(dir.Write(strName.toStdString(), text.toStdString()));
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
