#pragma once
#include "gui/control_dialog.h"
#include "settings/parameter_forms.h"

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

    // Reads every control back into the form; a failed range check shows its prompt.
    void readBack();
    void enableSequenceRange();
    void enableTmBoxes();
    void enableRanking();
    void enable3PrimeBoxes();
    void fillSortList(int iSelectedRow);
    void moveSortItem(int iStep);
    void openScoreDialog();

    SettingsForm m_form;
    QListWidget* m_sortList = nullptr;
};

}  // namespace kestrel
