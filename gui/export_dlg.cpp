/*
 * Asks for a FASTA path and a strand. The trimmed path decides whether OK is enabled, Browse fills
 * the path from a save dialog, and accept runs the writer given to SetWriter before closing; Path
 * and Strand read the choices back.
 */
#include "gui/export_dlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrel {

CExportDlg::CExportDlg(const QString& strPath, ProbeStrand strand, QWidget* parent)
    : QDialog(parent),
      m_path(new QLineEdit(strPath)),
      m_sense(new QRadioButton("&Sense: the gene's own strand")),
      m_antisense(new QRadioButton("&Antisense: the reverse complement, for labelled sense-strand targets")) {
    setWindowTitle("Export Probes as FASTA");
    m_path->setMinimumWidth(360);
    auto* browse = new QPushButton("&Browse...");
    connect(browse, &QPushButton::clicked, this, &CExportDlg::browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    (strand == ProbeStrand::Antisense ? m_antisense : m_sense)->setChecked(true);
    auto* strandColumn = new QVBoxLayout;
    strandColumn->addWidget(m_sense);
    strandColumn->addWidget(m_antisense);

    auto* form = new QFormLayout;
    auto* pathLabel = new QLabel("&File:");
    pathLabel->setBuddy(m_path);  // a row of a layout gets no buddy of its own
    form->addRow(pathLabel, pathRow);
    form->addRow("Strand:", strandColumn);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK is disabled while the path is empty or only blanks.
    connect(m_path, &QLineEdit::textChanged, this, [this, buttons](const QString& strText) {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!strText.trimmed().isEmpty());
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Blanks around the typed path are dropped.
QString CExportDlg::Path() const { return m_path->text().trimmed(); }

ProbeStrand CExportDlg::Strand() const {
    return m_antisense->isChecked() ? ProbeStrand::Antisense : ProbeStrand::Sense;
}

void CExportDlg::accept() {
    // With no writer, OK closes at once; otherwise only when the writer returns true.
    if (!m_write || m_write()) QDialog::accept();
}

void CExportDlg::browse() {
    // The save dialog starts from the current path.
    const QString strPath =
        QFileDialog::getSaveFileName(this, "Export Probes as FASTA", Path(), "FASTA (*.fa *.fasta);;All Files (*)",
                                     nullptr, QFileDialog::DontConfirmOverwrite);  // the export asks
    // A cancelled file dialog returns an empty string and leaves the path unchanged.
    if (!strPath.isEmpty()) m_path->setText(strPath);
}

}  // namespace kestrel
