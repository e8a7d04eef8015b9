#pragma once
#include <QDialog>

namespace kestrel {

// The About box: the program's name and version and the credits; closes with OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace kestrel
