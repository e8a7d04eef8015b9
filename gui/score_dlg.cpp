#include "gui/score_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrel {
namespace {

struct ScoreRow {
    const char* pszLabel;
    bool bDigitsOnly;
    int aControlIds[4];  // Fair, Good, Best, Weight
};

constexpr ScoreRow kRows[] = {
    {"Contiguous match:", false, {1003, 1004, 1006, 1018}},
    {"Similarity (%):", true, {1002, 1005, 1007, 1019}},
    {"Free &energy (KCal/Mol):", false, {1009, 1010, 1011, 1020}},
    {"Distance:", false, {1012, 1013, 1014, 1021}},
};

}  // namespace

CScoreDlg::CScoreDlg(const ScoreForm& form, IMessageSink& messages, QWidget* parent)
    : CControlDialog(messages, parent), m_form(form) {
    setWindowTitle("Probe Score");
    auto* grid = new QGridLayout;
    const char* aLevels[] = {"Fair", "Good", "Best"};
    const int aLevelIds[] = {1036, 1037, 1040};
    for (int iColumn = 0; iColumn < 3; ++iColumn) {
        auto* level = new QHBoxLayout;
        level->addWidget(new QLabel(aLevels[iColumn]));
        level->addWidget(AddEdit(aLevelIds[iColumn]));
        grid->addLayout(level, 0, iColumn + 1);
    }
    grid->addWidget(new QLabel("Weight"), 0, 4);
    for (int iRow = 0; iRow < 4; ++iRow) {
        const ScoreRow& row = kRows[iRow];
        auto* label = new QLabel(row.pszLabel);
        grid->addWidget(label, iRow + 1, 0);
        for (int iColumn = 0; iColumn < 4; ++iColumn) {
            QLineEdit* edit = AddEdit(row.aControlIds[iColumn], row.bDigitsOnly);
            grid->addWidget(edit, iRow + 1, iColumn + 1);
        }
        label->setBuddy(Control(row.aControlIds[1]));
    }
    for (int iReadOnly : {1040, 1003, 1002, 1009, 1012})
        qobject_cast<QLineEdit*>(Control(iReadOnly))->setReadOnly(true);

    auto* combination = new QGroupBox("Combination of Individual Scores");
    auto* radios = new QHBoxLayout(combination);
    AddRadioPair(1038, "Average", 1039, "Minimum");
    radios->addWidget(Control(1038));
    radios->addWidget(Control(1039));
    radios->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(combination);
    layout->addWidget(AddButtonBox());
    SetTexts(ScoreTexts(m_form));
}

void CScoreDlg::accept() {
    if (Passed(AcceptScoreTexts(Texts(), m_form))) QDialog::accept();
}

}  // namespace kestrel
