#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/parameter_forms.h"

namespace kestrel {

enum class FieldKind { Integer, Unsigned, Real, Radio };

// One control of a dialog: its identifier, a key for command-line options, the working value
// it edits and its range check. A radio pair is named by its first button; its text is the
// radio index, "0" or "1", checked like an integer box with bounds 0 and 1.
template <class Form>
struct FieldSpec {
    int iControlId;
    const char* pszKey;
    FieldKind kind;
    std::variant<int Form::*, unsigned Form::*, double Form::*> value;
    bool bRangeChecked;
    double dMin;
    double dMax;
};

// Control texts by control identifier; a control missing from the map reads as empty text.
using ControlTexts = std::map<int, std::string>;

// The first check that failed: its control and key (0 and "" for a rule across controls)
// and the prompt for the user.
struct FieldError {
    int iControlId = 0;
    std::string strKey;
    std::string strMessage;
};

std::span<const FieldSpec<SettingsForm>> SettingsFields();
std::span<const FieldSpec<ScoreForm>> ScoreFields();

// The text of every control: "%d", "%u", reals in "%.15g".
ControlTexts SettingsTexts(const SettingsForm& form);
ControlTexts ScoreTexts(const ScoreForm& form);

// Reads every control back in the dialog's fixed order, stopping at the first failure; the
// values read before it, and a value that fails its range check, stay in the form.
std::optional<FieldError> ReadSettingsTexts(const ControlTexts& texts, SettingsForm& form);
std::optional<FieldError> ReadScoreTexts(const ControlTexts& texts, ScoreForm& form);

// The OK buttons: read back, then the rules across controls. On success the Settings OK
// takes the sort order from the list when the sorting-order radio is chosen.
std::optional<FieldError> AcceptSettingsTexts(const ControlTexts& texts, SettingsForm& form);
std::optional<FieldError> AcceptScoreTexts(const ControlTexts& texts, ScoreForm& form);

// A control's text as the dialogs parse it: the number alone, blanks around it allowed.
std::optional<int> ParseInteger(std::string_view strText);
std::optional<unsigned> ParseUnsigned(std::string_view strText);  // no sign allowed but '+'
std::optional<double> ParseReal(std::string_view strText);        // finite values only
std::string FormatReal(double d);

}  // namespace kestrel
