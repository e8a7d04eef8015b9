#pragma once
#include "gui/control_dialog.h"
#include "settings/parameter_forms.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;

namespace kestrel {

// The Settings dialog: edits a copy of the main parameters in their shown form. The Probe Score
// dialog, opened from it, edits only this copy; the caller writes Form() back after OK.
class CSettingsDlg : public CControlDialog<SettingsControl> {
    Q_OBJECT
public:
    CSettingsDlg(const SettingsForm& form, IMessageSink& messages, QWidget* parent = nullptr);

    const SettingsForm& Form() const { return m_form; }

public slots:
    void accept() override;

private:
    QWidget* createTopControls();
    QWidget* createDistanceGroup();
    QWidget* createFilterGroup();
    QWidget* create3PrimeGroup();
    QWidget* createTmGroup();
    QWidget* createOptimizationGroup();
    QWidget* createGroupingGroup();

    // Reads every control back into the form; a failed range check shows its prompt.
    void readBack();
    void enableSequenceRange();
    void enableTmBoxes();
    void enableRanking();
    void enable3PrimeBoxes();
    void fillSortList(int iSelectedRow);
    void moveSortItem(int iStep);
    void openScoreDialog();
    void showGrouping();
    void readGrouping();
    // The file with a grouping from a file, common probes with any grouping.
    void enableGrouping();
    void chooseGroupFile();

    SettingsForm m_form;
    QListWidget* m_sortList = nullptr;
    QButtonGroup* m_groupSource = nullptr;  // button ids are the GroupSource values
    QLineEdit* m_groupFile = nullptr;
    QCheckBox* m_commonProbes = nullptr;
    QCheckBox* m_bothStrands = nullptr;
};

}  // namespace kestrel
