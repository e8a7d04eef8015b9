#pragma once
#include <QDialog>
#include <map>
#include <optional>

#include "host/messages.h"
#include "settings/parameter_validation.h"

class QButtonGroup;
class QLineEdit;

namespace kestrel {

// A dialog whose edits and radio pairs are known by their control identifier (an enum per
// dialog), so that their texts travel to and from the parameter model as ControlTexts. A radio
// pair is named by its first button and reads as its index, "0" or "1".
template <class Id>
class CControlDialog : public QDialog {
public:
    using ControlId = Id;

    CControlDialog(IMessageSink& messages, QWidget* parent);

    QWidget* Control(Id id) const;

protected:
    QLineEdit* AddEdit(Id id, bool bDigitsOnly = false);
    // The first button of a pair stands for index 0; returns the pair's group.
    QButtonGroup* AddRadioPair(Id firstId, const QString& strFirst, Id secondId, const QString& strSecond);
    QButtonGroup* RadioPair(Id firstId) const;
    void AddControl(Id id, QWidget* control);
    // The OK and Cancel buttons, under Id::Ok and Id::Cancel.
    QWidget* AddButtonBox();
    IMessageSink& Messages() const { return m_messages; }

    ControlTexts<Id> Texts() const;
    void SetTexts(const ControlTexts<Id>& texts);
    // Shows the failure, if any, and puts the focus on its control; true when there was none.
    bool Passed(const std::optional<FieldError<Id>>& error);
    void EnableControls(std::initializer_list<Id> ids, bool bEnabled);

private:
    IMessageSink& m_messages;
    std::map<Id, QWidget*> m_controls;
    std::map<Id, QLineEdit*> m_edits;
    std::map<Id, QButtonGroup*> m_radioPairs;
};

extern template class CControlDialog<SettingsControl>;
extern template class CControlDialog<ScoreControl>;

}  // namespace kestrel
