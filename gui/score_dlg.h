#pragma once
#include "gui/control_dialog.h"
#include "settings/parameter_forms.h"

namespace kestrel {

// The Probe Score dialog: the Good and Best levels, level scores, weights and combination rule
// of the combined score. The Fair column and the Best score are shown read-only.
class CScoreDlg : public CControlDialog<ScoreControl> {
    Q_OBJECT
public:
    CScoreDlg(const ScoreForm& form, IMessageSink& messages, QWidget* parent = nullptr);

    const ScoreForm& Form() const { return m_form; }

public slots:
    void accept() override;

private:
    ScoreForm m_form;
};

}  // namespace kestrel
