/*
 * Builds the About box: the program icon at 32 pixels beside the version and credit lines, over an
 * OK button that accepts the dialog.
 */
#include "gui/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/icons.h"

namespace kestrel {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Kestrel");
    auto* icon = new QLabel;
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    // KESTREL_VERSION comes from the build and is inserted with arg.
    texts->addWidget(new QLabel(QString("Kestrel Version %1").arg(KESTREL_VERSION)));
    texts->addWidget(new QLabel("Probe design: the Kestrel developers"));
    texts->addWidget(new QLabel("Duplex energies after the published nearest-neighbour tables"));
    texts->addWidget(new QLabel("Thanks to everyone who tested the designs at the bench"));
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Setting the layout on the dialog reparents the labels and inner layouts, which were created
    // without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

}  // namespace kestrel
