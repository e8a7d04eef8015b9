/*
 * Builds the Settings dialog as two columns of groups. Each group adds its controls under
 * SettingsControl ids, which lets SetTexts fill them and ReadTexts and AcceptTexts read them back.
 * After the form is shown, readBack copies the texts into m_form, and the enable steps grey out
 * controls according to the radio choices stored there. Every radio pair's click repeats readBack
 * and then its own enable step. The grouping widgets move to and from m_form.grouping through
 * showGrouping and readGrouping. The sort list and the score dialog edit m_form directly.
 */
#include "gui/settings_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <tuple>

#include "gui/score_dlg.h"

namespace kestrel {
namespace {

using Id = SettingsControl;

// The ampersand in the label text sets a mnemonic that moves focus to control.
QLabel* Buddy(const QString& strText, QWidget* control) {
    auto* label = new QLabel(strText);
    label->setBuddy(control);
    return label;
}

void AddLabelledEdit(QGridLayout* grid, int iRow, const QString& strLabel, QLineEdit* edit) {
    grid->addWidget(Buddy(strLabel, edit), iRow, 0);
    grid->addWidget(edit, iRow, 1);
}

// The trailing stretch keeps the widgets packed at the left of the row.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets) row->addWidget(widget);
    row->addStretch();
    return row;
}

}  // namespace

CSettingsDlg::CSettingsDlg(const SettingsForm& form, IMessageSink& messages, QWidget* parent)
    : CControlDialog(messages, parent), m_form(form) {
    setWindowTitle("Settings");
    auto* left = new QVBoxLayout;
    left->addWidget(createTopControls());
    left->addWidget(createDistanceGroup());
    left->addWidget(createFilterGroup());
    left->addWidget(create3PrimeGroup());
    auto* right = new QVBoxLayout;
    right->addWidget(createTmGroup());
    right->addWidget(createOptimizationGroup());
    right->addWidget(createGroupingGroup());
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(AddButtonBox());

    // The order matters. SetTexts shows the form, readBack loads the shown texts into m_form, and
    // only then do the enable steps read m_form's radio fields.
    SetTexts(TextsOf(m_form));
    readBack();
    enableSequenceRange();
    enableTmBoxes();
    enable3PrimeBoxes();
    // Passing -1 fills the list with no row selected.
    fillSortList(-1);
    enableRanking();
    showGrouping();
    enableGrouping();

    // The grouping radios carry GroupSource values as their button ids, so a click re-reads the
    // whole grouping before enabling its controls.
    connect(m_groupSource, &QButtonGroup::idClicked, this, [this] {
        readGrouping();
        enableGrouping();
    });
    // readBack must come first so that the enable step sees the radio just clicked.
    connect(RadioPair(Id::AllSequencesRadio), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enableSequenceRange();
    });
    connect(RadioPair(Id::TmBestRadio), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enableTmBoxes();
    });
    connect(RadioPair(Id::CombinedScoreRadio), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enableRanking();
    });
    connect(RadioPair(Id::Within3PrimeNtRadio), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enable3PrimeBoxes();
    });
}

QWidget* CSettingsDlg::createTopControls() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    AddLabelledEdit(grid, 0, "Probe &Length:", AddEdit(Id::ProbeLength));
    AddRadioPair(Id::AllSequencesRadio, "Design probes for &all sequences", Id::SequenceRangeRadio,
                 "Design probes for se&quences:");
    grid->addWidget(Control(Id::AllSequencesRadio), 1, 0, 1, 2);
    auto* to = new QLabel("to");
    // The "to" label is registered as a control so that enableSequenceRange can grey it along with
    // the two range edits.
    AddControl(Id::SeqToLabel, to);
    grid->addWidget(Control(Id::SequenceRangeRadio), 2, 0);
    grid->addLayout(Row({AddEdit(Id::SeqFrom), to, AddEdit(Id::SeqTo)}), 2, 1);
    return box;
}

QWidget* CSettingsDlg::createDistanceGroup() {
    auto* group = new QGroupBox("Probe Distance to Non-Target Sequences");
    auto* grid = new QGridLayout(group);
    AddLabelledEdit(grid, 0, "Ma&ximum contiguous match:", AddEdit(Id::MaxContigMatch));
    AddLabelledEdit(grid, 1, "&Maximum similarity (%):", AddEdit(Id::MaxSimilarity, true));
    AddLabelledEdit(grid, 2, "Minimum free &energy (KCal/Mol):", AddEdit(Id::MinFreeEnergy));
    return group;
}

QWidget* CSettingsDlg::createFilterGroup() {
    auto* group = new QGroupBox("Probe Filters");
    auto* grid = new QGridLayout(group);
    AddLabelledEdit(grid, 0, "Contiguous matc&h for self binding:", AddEdit(Id::SelfBinding));
    AddLabelledEdit(grid, 1, "Maximum % o&f a single base:", AddEdit(Id::MaxSingleBase));
    // The GC minimum edit is created inside the label call and fetched again with Control to place
    // it in the row.
    grid->addWidget(Buddy("% of &GC content:", AddEdit(Id::GcMin)), 2, 0);
    grid->addLayout(Row({Control(Id::GcMin), new QLabel("to"), AddEdit(Id::GcMax)}), 2, 1);
    return group;
}

QWidget* CSettingsDlg::create3PrimeGroup() {
    auto* group = new QGroupBox("Limit Probes from Target 3'");
    auto* grid = new QGridLayout(group);
    // Both radios read "Within"; the units label after each edit tells them apart.
    AddRadioPair(Id::Within3PrimeNtRadio, "Within", Id::Within3PrimePercentRadio, "Within");
    grid->addLayout(Row({Control(Id::Within3PrimeNtRadio), AddEdit(Id::Within3PrimeNt), new QLabel("nucleotides")}), 0,
                    0);
    grid->addLayout(Row({Control(Id::Within3PrimePercentRadio), AddEdit(Id::Within3PrimePercent),
                         new QLabel("% of target length")}),
                    1, 0);
    return group;
}

QWidget* CSettingsDlg::createTmGroup() {
    auto* group = new QGroupBox("Melting Temperature");
    auto* grid = new QGridLayout(group);
    AddRadioPair(Id::TmBestRadio, "Best &within a range of ", Id::TmFromToRadio, "From ");
    grid->addLayout(Row({Control(Id::TmBestRadio), AddEdit(Id::TmRange), new QLabel("°C")}), 0, 0);
    grid->addLayout(
        Row({Control(Id::TmFromToRadio), AddEdit(Id::TmFrom), new QLabel("to"), AddEdit(Id::TmTo), new QLabel("°C")}),
        1, 0);
    return group;
}

QWidget* CSettingsDlg::createOptimizationGroup() {
    auto* group = new QGroupBox("Probe Optimization");
    auto* grid = new QGridLayout(group);
    AddLabelledEdit(grid, 0, "Maximum &number of probes per target:", AddEdit(Id::MaxProbesPerTarget));
    AddLabelledEdit(grid, 1, "Maximum similarity (%) between &probes for a target:", AddEdit(Id::MaxProbeSimilarity));
    AddRadioPair(Id::CombinedScoreRadio, "Pick oligos according to combined score", Id::SortOrderRadio,
                 "Pick oligos according to sorting order:");
    auto* scoreButton = new QPushButton("Combined score settings ...");
    AddControl(Id::ScoreSettings, scoreButton);
    connect(scoreButton, &QPushButton::clicked, this, &CSettingsDlg::openScoreDialog);
    grid->addWidget(Control(Id::CombinedScoreRadio), 2, 0, 1, 2);
    grid->addLayout(Row({scoreButton}), 3, 0, 1, 2);
    grid->addWidget(Control(Id::SortOrderRadio), 4, 0, 1, 2);

    m_sortList = new QListWidget;
    // This caps the list at about five lines of text.
    m_sortList->setMaximumHeight(m_sortList->fontMetrics().height() * 5);
    AddControl(Id::SortList, m_sortList);
    auto* up = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString());
    auto* down = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString());
    AddControl(Id::SortUp, up);
    AddControl(Id::SortDown, down);
    // Up moves the selected item one row earlier and down one row later.
    connect(up, &QPushButton::clicked, this, [this] { moveSortItem(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSortItem(+1); });
    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    auto* sorting = new QHBoxLayout;
    sorting->addWidget(m_sortList, 0, Qt::AlignTop);
    sorting->addLayout(moves);
    grid->addLayout(sorting, 5, 0, 1, 2);
    return group;
}

QWidget* CSettingsDlg::createGroupingGroup() {
    auto* group = new QGroupBox("Genes with Several Sequences");
    auto* grid = new QGridLayout(group);
    // The dialog is the parent of the button group and owns it.
    m_groupSource = new QButtonGroup(this);
    // Each radio's id is its GroupSource value cast to int, which is what showGrouping and
    // readGrouping rely on.
    const std::tuple<GroupSource, Id, const char*> sources[] = {
        {GroupSource::None, Id::OwnGroupRadio, "Each &sequence is a gene of its own"},
        {GroupSource::Headers, Id::HeaderGroupsRadio, "Genes from the hea&der lines"},
        {GroupSource::File, Id::FileGroupsRadio, "Genes from a f&ile:"}};
    for (const auto& [source, id, pszText] : sources) {
        auto* radio = new QRadioButton(pszText);
        m_groupSource->addButton(radio, static_cast<int>(source));
        AddControl(id, radio);
    }
    Control(Id::HeaderGroupsRadio)
        ->setToolTip("The first gene:VALUE, gene=VALUE or [gene=VALUE] after the name, else the name's second | field");
    m_groupFile = new QLineEdit;
    m_groupFile->setToolTip("Lines of sequence name, a tab and the group");
    AddControl(Id::GroupFile, m_groupFile);
    auto* browse = new QPushButton("B&rowse...");
    AddControl(Id::GroupFileBrowse, browse);
    connect(browse, &QPushButton::clicked, this, &CSettingsDlg::chooseGroupFile);
    m_commonProbes = new QCheckBox("&Common probes: one target per gene, in every sequence of it");
    AddControl(Id::CommonProbes, m_commonProbes);
    m_bothStrands = new QCheckBox("Unique against &both strands of non-targets");
    AddControl(Id::BothStrands, m_bothStrands);

    grid->addWidget(Control(Id::OwnGroupRadio), 0, 0, 1, 3);
    grid->addWidget(Control(Id::HeaderGroupsRadio), 1, 0, 1, 3);
    grid->addWidget(Control(Id::FileGroupsRadio), 2, 0);
    grid->addWidget(m_groupFile, 2, 1);
    grid->addWidget(browse, 2, 2);
    grid->addWidget(m_commonProbes, 3, 0, 1, 3);
    grid->addWidget(m_bothStrands, 4, 0, 1, 3);
    return group;
}

// This copies the shown texts into m_form, and every enable step reads from m_form.
void CSettingsDlg::readBack() { Passed(ReadTexts(Texts(), m_form)); }

void CSettingsDlg::enableSequenceRange() {
    EnableControls({Id::SeqFrom, Id::SeqTo, Id::SeqToLabel}, m_form.iSequenceRadio == 1);
}

void CSettingsDlg::enableTmBoxes() {
    EnableControls({Id::TmFrom, Id::TmTo}, m_form.iTmRadio == 1);
    // The two temperature options are exclusive: exactly one of the range edit and the from/to
    // edits is enabled.
    EnableControls({Id::TmRange}, m_form.iTmRadio == 0);
}

void CSettingsDlg::enableRanking() {
    EnableControls({Id::SortList, Id::SortUp, Id::SortDown}, m_form.iRankingRadio == 1);
    EnableControls({Id::ScoreSettings}, m_form.iRankingRadio == 0);
}

void CSettingsDlg::enable3PrimeBoxes() {
    EnableControls({Id::Within3PrimeNt}, m_form.i3PrimeRadio == 0);
    EnableControls({Id::Within3PrimePercent}, m_form.i3PrimeRadio == 1);
}

// The list is rebuilt from m_form.aSortItems each time, and iSelectedRow restores the selection
// after a move.
void CSettingsDlg::fillSortList(int iSelectedRow) {
    m_sortList->clear();
    for (SortCriterion criterion : m_form.aSortItems) m_sortList->addItem(NameOf(criterion).pszShown);
    if (iSelectedRow >= 0) m_sortList->setCurrentRow(iSelectedRow);
}

void CSettingsDlg::moveSortItem(int iStep) {
    // Row -1 is passed when nothing is selected. The list is refilled only when MoveSortItem
    // returns a different row.
    const int iRow = m_sortList->selectedItems().isEmpty() ? -1 : m_sortList->currentRow();
    const int iNewRow = MoveSortItem(m_form.aSortItems, iRow, iStep);
    if (iNewRow != iRow) fillSortList(iNewRow);
}

void CSettingsDlg::openScoreDialog() {
    // readBack runs first so the score form is built from the texts as they stand. ApplyScoreForm
    // runs only on OK, so Cancel leaves the score part of m_form unchanged.
    readBack();
    CScoreDlg dialog(MakeScoreForm(m_form), Messages(), this);
    if (dialog.exec() == QDialog::Accepted) ApplyScoreForm(dialog.Form(), m_form);
}

void CSettingsDlg::showGrouping() {
    const GroupingChoice& grouping = m_form.grouping;
    // The constructor calls this, so exactly one source radio is checked from the start and
    // checkedId never finds the group empty.
    m_groupSource->button(static_cast<int>(grouping.source))->setChecked(true);
    // decodeName and encodeName convert between the file-name encoding and QString in both
    // directions.
    m_groupFile->setText(QFile::decodeName(grouping.strGroupFile.c_str()));
    m_commonProbes->setChecked(grouping.bCommonProbes);
    m_bothStrands->setChecked(grouping.bBothStrands);
}

void CSettingsDlg::readGrouping() {
    GroupingChoice& grouping = m_form.grouping;
    grouping.source = static_cast<GroupSource>(m_groupSource->checkedId());
    grouping.strGroupFile = QFile::encodeName(m_groupFile->text()).toStdString();
    grouping.bCommonProbes = m_commonProbes->isChecked();
    grouping.bBothStrands = m_bothStrands->isChecked();
}

void CSettingsDlg::enableGrouping() {
    const GroupSource source = m_form.grouping.source;
    EnableControls({Id::GroupFile, Id::GroupFileBrowse}, source == GroupSource::File);
    // The file controls are live only for the File source, and common probes only when some
    // grouping is chosen. The both-strands box is never disabled.
    EnableControls({Id::CommonProbes}, source != GroupSource::None);
}

void CSettingsDlg::chooseGroupFile() {
    // The file dialog starts from the path already in the edit. If it is cancelled, strPath is
    // empty and the edit is left unchanged.
    const QString strPath = QFileDialog::getOpenFileName(this, "Group File", m_groupFile->text(),
                                                         "Tab-separated files (*.tsv *.txt);;All Files (*)");
    if (!strPath.isEmpty()) m_groupFile->setText(strPath);
}

void CSettingsDlg::accept() {
    // The checkboxes and file edit update m_form only when a source radio is clicked. Reading the
    // grouping here captures any changes made to them since.
    readGrouping();
    if (Passed(AcceptTexts(Texts(), m_form))) QDialog::accept();
}

}  // namespace kestrel
