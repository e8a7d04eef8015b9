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

CControlDialog::CControlDialog(IMessageSink& messages, QWidget* parent) : QDialog(parent), m_messages(messages) {}

QWidget* CControlDialog::Control(int iControlId) const {
    const auto it = m_controls.find(iControlId);
    return it == m_controls.end() ? nullptr : it->second;
}

void CControlDialog::AddControl(int iControlId, QWidget* control) { m_controls[iControlId] = control; }

QLineEdit* CControlDialog::AddEdit(int iControlId, bool bDigitsOnly) {
    auto* edit = new QLineEdit(this);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000000000"));
    if (bDigitsOnly) edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    m_edits[iControlId] = edit;
    AddControl(iControlId, edit);
    return edit;
}

QButtonGroup* CControlDialog::AddRadioPair(int iFirstId, const QString& strFirst, int iSecondId,
                                           const QString& strSecond) {
    auto* group = new QButtonGroup(this);
    auto* first = new QRadioButton(strFirst, this);
    auto* second = new QRadioButton(strSecond, this);
    group->addButton(first, 0);
    group->addButton(second, 1);
    m_radioPairs[iFirstId] = group;
    AddControl(iFirstId, first);
    AddControl(iSecondId, second);
    return group;
}

QButtonGroup* CControlDialog::RadioPair(int iFirstId) const { return m_radioPairs.at(iFirstId); }

QWidget* CControlDialog::AddButtonBox() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AddControl(1, buttons->button(QDialogButtonBox::Ok));
    AddControl(2, buttons->button(QDialogButtonBox::Cancel));
    return buttons;
}

ControlTexts CControlDialog::Texts() const {
    ControlTexts texts;
    for (const auto& [iId, edit] : m_edits) texts[iId] = edit->text().toStdString();
    for (const auto& [iId, group] : m_radioPairs) texts[iId] = std::to_string(std::max(group->checkedId(), 0));
    return texts;
}

void CControlDialog::SetTexts(const ControlTexts& texts) {
    for (const auto& [iId, strText] : texts) {
        if (const auto edit = m_edits.find(iId); edit != m_edits.end())
            edit->second->setText(QString::fromStdString(strText));
        else if (const auto pair = m_radioPairs.find(iId); pair != m_radioPairs.end())
            pair->second->button(strText == "0" ? 0 : 1)->setChecked(true);
    }
}

bool CControlDialog::Passed(const std::optional<FieldError>& error) {
    if (!error) return true;
    m_messages.ShowMessage(error->strMessage);
    if (QWidget* control = Control(error->iControlId)) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
    return false;
}

void CControlDialog::EnableControls(std::initializer_list<int> controlIds, bool bEnabled) {
    for (int iId : controlIds) Control(iId)->setEnabled(bEnabled);
}

}  // namespace kestrel
