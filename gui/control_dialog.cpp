/*
 * Implements the dialog base that keys its widgets by control identifier: every control in one
 * map, edits and radio groups also in their own, so Texts and SetTexts can carry their values as
 * strings. Subclasses add controls with AddEdit, AddRadioPair and AddButtonBox, then check input
 * with Passed, which reports through the message sink and focuses the failing control. Only the
 * SettingsControl and ScoreControl instantiations are compiled here.
 */
#include "gui/control_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <string>

namespace kestrel {

template <class Id>
CControlDialog<Id>::CControlDialog(IMessageSink& messages, QWidget* parent) : QDialog(parent), m_messages(messages) {}

template <class Id>
QWidget* CControlDialog<Id>::Control(Id id) const {
    const auto it = m_controls.find(id);
    // Null for an identifier never added.
    return it == m_controls.end() ? nullptr : it->second;
}

template <class Id>
void CControlDialog<Id>::AddControl(Id id, QWidget* control) {
    // Adding a second control under the same identifier replaces the first.
    m_controls[id] = control;
}

template <class Id>
QLineEdit* CControlDialog<Id>::AddEdit(Id id, bool bDigitsOnly) {
    auto* edit = new QLineEdit(this);
    // Wide enough for about ten digits in the edit's font.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000000000"));
    // The pattern also accepts empty text; the validator is owned by the edit.
    if (bDigitsOnly) edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    m_edits[id] = edit;
    AddControl(id, edit);
    return edit;
}

template <class Id>
QButtonGroup* CControlDialog<Id>::AddRadioPair(Id firstId, const QString& strFirst, Id secondId,
                                               const QString& strSecond) {
    auto* group = new QButtonGroup(this);
    auto* first = new QRadioButton(strFirst, this);
    auto* second = new QRadioButton(strSecond, this);
    // Group ids 0 and 1 are the indices Texts reports and SetTexts checks.
    group->addButton(first, 0);
    group->addButton(second, 1);
    // Only the first identifier names the group; the second is known to m_controls alone.
    m_radioPairs[firstId] = group;
    AddControl(firstId, first);
    AddControl(secondId, second);
    return group;
}

template <class Id>
QButtonGroup* CControlDialog<Id>::RadioPair(Id firstId) const {
    // at throws for an identifier that names no pair.
    return m_radioPairs.at(firstId);
}

template <class Id>
QWidget* CControlDialog<Id>::AddButtonBox() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Id must have Ok and Cancel enumerators.
    AddControl(Id::Ok, buttons->button(QDialogButtonBox::Ok));
    AddControl(Id::Cancel, buttons->button(QDialogButtonBox::Cancel));
    return buttons;
}

template <class Id>
ControlTexts<Id> CControlDialog<Id>::Texts() const {
    ControlTexts<Id> texts;
    for (const auto& [id, edit] : m_edits) texts[id] = edit->text().toStdString();
    // checkedId is -1 when no button is checked, so such a pair reads as "0".
    for (const auto& [id, group] : m_radioPairs) texts[id] = std::to_string(std::max(group->checkedId(), 0));
    return texts;
}

template <class Id>
void CControlDialog<Id>::SetTexts(const ControlTexts<Id>& texts) {
    for (const auto& [id, strText] : texts) {
        // Edits are looked up before pairs, and identifiers in neither map are ignored; for a pair
        // any text but "0", such as "1" or "x", checks the second button.
        if (const auto edit = m_edits.find(id); edit != m_edits.end())
            edit->second->setText(QString::fromStdString(strText));
        else if (const auto pair = m_radioPairs.find(id); pair != m_radioPairs.end())
            pair->second->button(strText == "0" ? 0 : 1)->setChecked(true);
    }
}

template <class Id>
bool CControlDialog<Id>::Passed(const std::optional<FieldError<Id>>& error) {
    if (!error) return true;
    m_messages.ShowMessage(error->strMessage);
    // An error with no control, or one never added, shows its message without moving the focus.
    if (QWidget* control = error->control ? Control(*error->control) : nullptr) {
        control->setFocus();
        // Selecting the text lets the user overwrite the faulty value at once.
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
    return false;
}

template <class Id>
void CControlDialog<Id>::EnableControls(std::initializer_list<Id> ids, bool bEnabled) {
    // Each listed identifier is expected to name an added control.
    for (Id id : ids) Control(id)->setEnabled(bEnabled);
}

// These match the extern declarations, so other files use these instantiations instead of making
// their own.
template class CControlDialog<SettingsControl>;
template class CControlDialog<ScoreControl>;

}  // namespace kestrel
