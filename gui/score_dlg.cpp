/*
 * Builds the Probe Score dialog as a grid: a top row of the Fair, Good and Best level edits and a
 * Weight heading, then one row per criterion with an edit for each level and for its weight. An
 * Average/Minimum radio pair sits below the grid. The dialog copies the form, shows it through
 * TextsOf, and on OK writes the texts back through AcceptTexts, closing only when that passes. The
 * caller then reads the result from Form().
 */
#include "gui/score_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrel {
namespace {

using Id = ScoreControl;

// One criterion row. The entries of aControlIds fill grid columns 1 to 4 in order, and bDigitsOnly
// is passed to every edit in the row.
struct ScoreRow {
    const char* pszLabel;
    bool bDigitsOnly;
    Id aControlIds[4];  // Fair, Good, Best, Weight
};

constexpr ScoreRow kRows[] = {
    {"Contiguous match:",
     false,
     {Id::ContigMatchFair, Id::ContigMatchGood, Id::ContigMatchBest, Id::ContigMatchWeight}},
    {"Similarity (%):", true, {Id::SimilarityFair, Id::SimilarityGood, Id::SimilarityBest, Id::SimilarityWeight}},
    {"Free &energy (KCal/Mol):",
     false,
     {Id::FreeEnergyFair, Id::FreeEnergyGood, Id::FreeEnergyBest, Id::FreeEnergyWeight}},
    {"Distance:", false, {Id::DistanceFair, Id::DistanceGood, Id::DistanceBest, Id::DistanceWeight}},
};

}  // namespace

CScoreDlg::CScoreDlg(const ScoreForm& form, IMessageSink& messages, QWidget* parent)
    : CControlDialog(messages, parent), m_form(form) {
    setWindowTitle("Probe Score");
    auto* grid = new QGridLayout;
    const char* aLevels[] = {"Fair", "Good", "Best"};
    const Id aLevelIds[] = {Id::ScoreFair, Id::ScoreGood, Id::ScoreBest};
    // Column 0 is left for the criterion labels, so the level edits start at column 1.
    for (int iColumn = 0; iColumn < 3; ++iColumn) {
        auto* level = new QHBoxLayout;
        level->addWidget(new QLabel(aLevels[iColumn]));
        level->addWidget(AddEdit(aLevelIds[iColumn]));
        grid->addLayout(level, 0, iColumn + 1);
    }
    grid->addWidget(new QLabel("Weight"), 0, 4);
    // kRows has exactly four entries, matching this bound and the four edits per row.
    for (int iRow = 0; iRow < 4; ++iRow) {
        const ScoreRow& row = kRows[iRow];
        auto* label = new QLabel(row.pszLabel);
        grid->addWidget(label, iRow + 1, 0);
        for (int iColumn = 0; iColumn < 4; ++iColumn) {
            QLineEdit* edit = AddEdit(row.aControlIds[iColumn], row.bDigitsOnly);
            grid->addWidget(edit, iRow + 1, iColumn + 1);
        }
        // The label's mnemonic moves focus to the row's Good edit, which is entry 1.
        label->setBuddy(Control(row.aControlIds[1]));
    }
    // This runs only after every edit exists, because Control must find each field's edit to make
    // it read-only.
    for (const FieldSpec<ScoreForm>& field : ScoreFields())
        if (field.bShownOnly) qobject_cast<QLineEdit*>(Control(field.id))->setReadOnly(true);

    auto* combination = new QGroupBox("Combination of Individual Scores");
    auto* radios = new QHBoxLayout(combination);
    AddRadioPair(Id::AverageRadio, "Average", Id::MinimumRadio, "Minimum");
    radios->addWidget(Control(Id::AverageRadio));
    radios->addWidget(Control(Id::MinimumRadio));
    radios->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(combination);
    layout->addWidget(AddButtonBox());
    // Texts are filled last, once every control, including the radio pair, has been registered.
    SetTexts(TextsOf(m_form));
}

void CScoreDlg::accept() {
    if (Passed(AcceptTexts(Texts(), m_form))) QDialog::accept();
}

}  // namespace kestrel
