#pragma once
#include <QDialog>
#include <functional>

#include "report/probe_tables.h"

class QLineEdit;
class QRadioButton;

namespace kestrel {

// Asks where to write the selected probes as FASTA and on which strand.
class CExportDlg : public QDialog {
    Q_OBJECT
public:
    CExportDlg(const QString& strPath, ProbeStrand strand, QWidget* parent = nullptr);

    QString Path() const;
    ProbeStrand Strand() const;
    // OK calls write, and the dialog closes once it returns true: a path that is refused or
    // cannot be written leaves the dialog open to pick another.
    void SetWriter(std::function<bool()> write) { m_write = std::move(write); }
    void accept() override;
    QLineEdit* PathEdit() const { return m_path; }
    QRadioButton* SenseButton() const { return m_sense; }
    QRadioButton* AntisenseButton() const { return m_antisense; }

private:
    void browse();

    QLineEdit* m_path = nullptr;
    QRadioButton* m_sense = nullptr;
    QRadioButton* m_antisense = nullptr;
    std::function<bool()> m_write;
};

}  // namespace kestrel
