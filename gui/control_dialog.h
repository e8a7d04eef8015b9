#pragma once
#include <QDialog>
#include <map>
#include <optional>

#include "host/messages.h"
#include "settings/parameter_validation.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace kestrel {

// A dialog whose edits and radio pairs are known by control identifier, so that their texts
// travel to and from the parameter model as ControlTexts. A radio pair is named by its first
// button and reads as its index, "0" or "1".
class CControlDialog : public QDialog {
    Q_OBJECT
public:
    CControlDialog(IMessageSink& messages, QWidget* parent);

    // Identifiers 1 and 2 are the OK and Cancel buttons.
    QWidget* Control(int iControlId) const;

protected:
    QLineEdit* AddEdit(int iControlId, bool bDigitsOnly = false);
    // The first button of a pair stands for index 0; returns the pair's group.
    QButtonGroup* AddRadioPair(int iFirstId, const QString& strFirst, int iSecondId, const QString& strSecond);
    QButtonGroup* RadioPair(int iFirstId) const;
    void AddControl(int iControlId, QWidget* control);
    QWidget* AddButtonBox();
    IMessageSink& Messages() const { return m_messages; }

    ControlTexts Texts() const;
    void SetTexts(const ControlTexts& texts);
    // Shows the failure, if any, and puts the focus on its control; true when there was none.
    bool Passed(const std::optional<FieldError>& error);
    void EnableControls(std::initializer_list<int> controlIds, bool bEnabled);

private:
    IMessageSink& m_messages;
    std::map<int, QWidget*> m_controls;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QButtonGroup*> m_radioPairs;
};

}  // namespace kestrel
