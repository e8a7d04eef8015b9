#include "gui/settings_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/score_dlg.h"

namespace kestrel {
namespace {

QLabel* Buddy(const QString& strText, QWidget* control) {
    auto* label = new QLabel(strText);
    label->setBuddy(control);
    return label;
}

void AddLabelledEdit(QGridLayout* grid, int iRow, const QString& strLabel, QLineEdit* edit) {
    grid->addWidget(Buddy(strLabel, edit), iRow, 0);
    grid->addWidget(edit, iRow, 1);
}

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
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(AddButtonBox());

    SetTexts(SettingsTexts(m_form));
    readBack();
    enableSequenceRange();
    enableTmBoxes();
    enable3PrimeBoxes();
    fillSortList(-1);
    enableRanking();

    connect(RadioPair(1011), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enableSequenceRange();
    });
    connect(RadioPair(1023), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enableTmBoxes();
    });
    connect(RadioPair(1041), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enableRanking();
    });
    connect(RadioPair(1038), &QButtonGroup::idClicked, this, [this] {
        readBack();
        enable3PrimeBoxes();
    });
}

QWidget* CSettingsDlg::createTopControls() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    AddLabelledEdit(grid, 0, "Probe &Length:", AddEdit(1010));
    AddRadioPair(1011, "Design probes for &all sequences", 1012, "Design probes for se&quences:");
    grid->addWidget(Control(1011), 1, 0, 1, 2);
    auto* to = new QLabel("to");
    AddControl(1019, to);
    grid->addWidget(Control(1012), 2, 0);
    grid->addLayout(Row({AddEdit(1013), to, AddEdit(1014)}), 2, 1);
    return box;
}

QWidget* CSettingsDlg::createDistanceGroup() {
    auto* group = new QGroupBox("Probe Distance to Non-Target Sequences");
    auto* grid = new QGridLayout(group);
    AddLabelledEdit(grid, 0, "Ma&ximum contiguous match:", AddEdit(1003));
    AddLabelledEdit(grid, 1, "&Maximum similarity (%):", AddEdit(1002, true));
    AddLabelledEdit(grid, 2, "Minimum free &energy (KCal/Mol):", AddEdit(1009));
    return group;
}

QWidget* CSettingsDlg::createFilterGroup() {
    auto* group = new QGroupBox("Probe Filters");
    auto* grid = new QGridLayout(group);
    AddLabelledEdit(grid, 0, "Contiguous matc&h for self binding:", AddEdit(1008));
    AddLabelledEdit(grid, 1, "Maximum % o&f a single base:", AddEdit(1017));
    grid->addWidget(Buddy("% of &GC content:", AddEdit(1015)), 2, 0);
    grid->addLayout(Row({Control(1015), new QLabel("to"), AddEdit(1016)}), 2, 1);
    return group;
}

QWidget* CSettingsDlg::create3PrimeGroup() {
    auto* group = new QGroupBox("Limit Probes from Target 3'");
    auto* grid = new QGridLayout(group);
    AddRadioPair(1038, "Within", 1039, "Within");
    grid->addLayout(Row({Control(1038), AddEdit(1036), new QLabel("nucleotides")}), 0, 0);
    grid->addLayout(Row({Control(1039), AddEdit(1037), new QLabel("% of target length")}), 1, 0);
    return group;
}

QWidget* CSettingsDlg::createTmGroup() {
    auto* group = new QGroupBox("Melting Temperature");
    auto* grid = new QGridLayout(group);
    AddRadioPair(1023, "Best &within a range of ", 1020, "From ");
    grid->addLayout(Row({Control(1023), AddEdit(1025), new QLabel("°C")}), 0, 0);
    grid->addLayout(Row({Control(1020), AddEdit(1021), new QLabel("to"), AddEdit(1022), new QLabel("°C")}), 1, 0);
    return group;
}

QWidget* CSettingsDlg::createOptimizationGroup() {
    auto* group = new QGroupBox("Probe Optimization");
    auto* grid = new QGridLayout(group);
    AddLabelledEdit(grid, 0, "Maximum &number of probes per target:", AddEdit(1026));
    AddLabelledEdit(grid, 1, "Maximum similarity (%) between &probes for a target:", AddEdit(1034));
    AddRadioPair(1041, "Pick oligos according to combined score", 1042, "Pick oligos according to sorting order:");
    auto* scoreButton = new QPushButton("Combined score settings ...");
    AddControl(1040, scoreButton);
    connect(scoreButton, &QPushButton::clicked, this, &CSettingsDlg::openScoreDialog);
    grid->addWidget(Control(1041), 2, 0, 1, 2);
    grid->addLayout(Row({scoreButton}), 3, 0, 1, 2);
    grid->addWidget(Control(1042), 4, 0, 1, 2);

    m_sortList = new QListWidget;
    m_sortList->setMaximumHeight(m_sortList->fontMetrics().height() * 5);
    AddControl(1031, m_sortList);
    auto* up = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString());
    auto* down = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString());
    AddControl(1032, up);
    AddControl(1033, down);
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

void CSettingsDlg::readBack() { Passed(ReadSettingsTexts(Texts(), m_form)); }

void CSettingsDlg::enableSequenceRange() { EnableControls({1013, 1014, 1019}, m_form.iSequenceRadio == 1); }

void CSettingsDlg::enableTmBoxes() {
    EnableControls({1021, 1022}, m_form.iTmRadio == 1);
    EnableControls({1025}, m_form.iTmRadio == 0);
}

void CSettingsDlg::enableRanking() {
    EnableControls({1031, 1032, 1033}, m_form.iRankingRadio == 1);
    EnableControls({1040}, m_form.iRankingRadio == 0);
}

void CSettingsDlg::enable3PrimeBoxes() {
    EnableControls({1036}, m_form.i3PrimeRadio == 0);
    EnableControls({1037}, m_form.i3PrimeRadio == 1);
}

void CSettingsDlg::fillSortList(int iSelectedRow) {
    m_sortList->clear();
    for (int iItem : m_form.aSortItems) m_sortList->addItem(kSortCriterionNames[iItem]);
    if (iSelectedRow >= 0) m_sortList->setCurrentRow(iSelectedRow);
}

void CSettingsDlg::moveSortItem(int iStep) {
    const int iRow = m_sortList->selectedItems().isEmpty() ? -1 : m_sortList->currentRow();
    const int iNewRow = MoveSortItem(m_form.aSortItems, iRow, iStep);
    if (iNewRow != iRow) fillSortList(iNewRow);
}

void CSettingsDlg::openScoreDialog() {
    readBack();
    CScoreDlg dialog(MakeScoreForm(m_form), Messages(), this);
    if (dialog.exec() == QDialog::Accepted) ApplyScoreForm(dialog.Form(), m_form);
}

void CSettingsDlg::accept() {
    if (Passed(AcceptSettingsTexts(Texts(), m_form))) QDialog::accept();
}

}  // namespace kestrel
