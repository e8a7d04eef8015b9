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
    typename Form::ControlId id;
    const char* pszKey;
    FieldKind kind;
    std::variant<int Form::*, unsigned Form::*, double Form::*> value;
    bool bRangeChecked;
    double dMin;
    double dMax;
};

// Control texts by control; a control missing from the map reads as empty text.
template <class Id>
using ControlTexts = std::map<Id, std::string>;

// The first check that failed: its control and key (none and "" for a rule across controls)
// and the prompt for the user.
template <class Id>
struct FieldError {
    std::optional<Id> control;
    std::string strKey;
    std::string strMessage;
};

using SettingsTexts = ControlTexts<SettingsControl>;
using ScoreTexts = ControlTexts<ScoreControl>;
using SettingsError = FieldError<SettingsControl>;
using ScoreError = FieldError<ScoreControl>;

std::span<const FieldSpec<SettingsForm>> SettingsFields();
std::span<const FieldSpec<ScoreForm>> ScoreFields();

// The text of every control: "%d", "%u", reals in "%.15g".
SettingsTexts TextsOf(const SettingsForm& form);
ScoreTexts TextsOf(const ScoreForm& form);

// Reads every control back in the dialog's fixed order, stopping at the first failure; the
// values read before it, and a value that fails its range check, stay in the form.
std::optional<SettingsError> ReadTexts(const SettingsTexts& texts, SettingsForm& form);
std::optional<ScoreError> ReadTexts(const ScoreTexts& texts, ScoreForm& form);

// The OK buttons: read back, then the rules across controls. On success the Settings OK
// takes the sort order from the list when the sorting-order radio is chosen.
std::optional<SettingsError> AcceptTexts(const SettingsTexts& texts, SettingsForm& form);
std::optional<ScoreError> AcceptTexts(const ScoreTexts& texts, ScoreForm& form);

// A control's text as the dialogs parse it: the number alone, blanks around it allowed.
std::optional<int> ParseInteger(std::string_view strText);
std::optional<unsigned> ParseUnsigned(std::string_view strText);  // no sign allowed but '+'
std::optional<double> ParseReal(std::string_view strText);        // finite values only
std::string FormatReal(double d);

}  // namespace kestrel
