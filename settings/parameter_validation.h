#pragma once
#include <array>
#include <cfloat>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "settings/parameter_forms.h"

namespace kestrel {

enum class FieldKind { Integer, Unsigned, Real, Radio };

// One control of a dialog: its identifier, its key, the working value it edits and its range
// check. A radio pair is named by its first button; its text is the radio index, "0" or "1",
// checked like an integer box with bounds 0 and 1.
//
// The key is also the name of the kestrel-design option that types the control, when it has
// one (pszMetavar set): the two range boxes share the key of their one FROM-TO option; a radio
// option takes one of two words; a box that counts only with one button of a radio pair
// chooses that button when it is typed.
template <class Form>
struct FieldSpec {
    using Id = typename Form::ControlId;

    Id id;
    const char* pszKey;
    FieldKind kind;
    std::variant<int Form::*, unsigned Form::*, double Form::*> value;
    bool bRangeChecked = false;
    double dMin = 0.0;
    double dMax = 0.0;
    const char* pszMetavar = nullptr;
    const char* pszHelp = "";
    std::array<const char*, 2> aChoices{};
    std::optional<Id> radio;
    int iRadioIndex = 0;
    // A box that the dialog shows and the user cannot edit, and the keys of the other dialog's
    // fields whose values it shows (none for a fixed value).
    bool bShownOnly = false;
    std::array<const char*, 2> aShownFrom{};

    constexpr bool HasUpperBound() const { return dMax < DBL_MAX; }

    constexpr FieldSpec Option(const char* pszValue, const char* pszText) const {
        FieldSpec field = *this;
        field.pszMetavar = pszValue;
        field.pszHelp = pszText;
        return field;
    }
    constexpr FieldSpec Choices(const char* pszFirst, const char* pszSecond) const {
        FieldSpec field = *this;
        field.aChoices = {pszFirst, pszSecond};
        return field;
    }
    constexpr FieldSpec ShownFrom(const char* pszFirst = nullptr, const char* pszSecond = nullptr) const {
        FieldSpec field = *this;
        field.bShownOnly = true;
        field.aShownFrom = {pszFirst, pszSecond};
        return field;
    }
    constexpr FieldSpec With(Id radioId, int iIndex) const {
        FieldSpec field = *this;
        field.radio = radioId;
        field.iRadioIndex = iIndex;
        return field;
    }
};

// A rule across controls, checked by the OK button after every range check: the terms, each a
// control or a number, in the order given must satisfy the relation between each two neighbours.
enum class Relation { Below, NotAbove, Above, NotBelow };

template <class Id>
struct RuleTerm {
    std::optional<Id> control;
    double dValue = 0.0;  // when there is no control
};

template <class Id>
struct OrderRule {
    static constexpr std::size_t kMaxTerms = 4;

    const char* pszName;
    std::array<RuleTerm<Id>, kMaxTerms> aTerms{};
    std::array<Relation, kMaxTerms - 1> aRelations{};
    std::size_t nTerms = 0;
};

// Control texts by control; a control missing from the map reads as empty text.
template <class Id>
using ControlTexts = std::map<Id, std::string>;

// The first check that failed: its control and key, or the rule across controls that failed
// with the control to correct, and the prompt for the user.
template <class Id>
struct FieldError {
    std::optional<Id> control;
    std::string strKey;
    std::string strMessage;
    const OrderRule<Id>* pRule = nullptr;
    std::size_t iRelation = 0;  // with pRule: the broken relation, between terms iRelation and iRelation + 1
};

using SettingsTexts = ControlTexts<SettingsControl>;
using ScoreTexts = ControlTexts<ScoreControl>;
using SettingsError = FieldError<SettingsControl>;
using ScoreError = FieldError<ScoreControl>;

std::span<const FieldSpec<SettingsForm>> SettingsFields();
std::span<const FieldSpec<ScoreForm>> ScoreFields();
std::span<const OrderRule<SettingsControl>> SettingsRules();
std::span<const OrderRule<ScoreControl>> ScoreRules();

// Both dialogs' tables, chosen by the form's type.
template <class Form>
std::span<const FieldSpec<Form>> FieldsOf() {
    if constexpr (std::is_same_v<Form, SettingsForm>)
        return SettingsFields();
    else
        return ScoreFields();
}
template <class Form>
std::span<const OrderRule<typename Form::ControlId>> RulesOf() {
    if constexpr (std::is_same_v<Form, SettingsForm>)
        return SettingsRules();
    else
        return ScoreRules();
}

// The field of a control; every control that holds a value has one.
template <class Form>
const FieldSpec<Form>& FieldOf(typename Form::ControlId id) {
    for (const FieldSpec<Form>& field : FieldsOf<Form>())
        if (field.id == id) return field;
    std::abort();
}

// The text of every control: "%d", "%u", reals in "%.15g".
SettingsTexts TextsOf(const SettingsForm& form);
ScoreTexts TextsOf(const ScoreForm& form);

// Reads every control back in the dialog's fixed order, stopping at the first failure; the
// values read before it, and a value that fails its range check, stay in the form.
std::optional<SettingsError> ReadTexts(const SettingsTexts& texts, SettingsForm& form);
std::optional<ScoreError> ReadTexts(const ScoreTexts& texts, ScoreForm& form);

// The OK buttons: read back, then the rules across controls, and for Settings the grouping
// (GroupingFaultOf). On success the Settings OK takes the sort order from the list when the
// sorting-order radio is chosen.
std::optional<SettingsError> AcceptTexts(const SettingsTexts& texts, SettingsForm& form);
std::optional<ScoreError> AcceptTexts(const ScoreTexts& texts, ScoreForm& form);

// The first parameter, in the order of ParameterFields(), that neither dialog nor the command
// line can have stored: a sort order that is none of the orders, a value outside the range of the
// box that shows it, a value that the box does not give back unchanged, or a value no box shows
// that differs from its default. None for every parameter set that the dialogs accept.
const ParameterField* ParameterOutsideSettings(const DesignParameters& params);

// A control's text as the dialogs parse it: the number alone, blanks around it allowed.
std::optional<int> ParseInteger(std::string_view strText);
std::optional<unsigned> ParseUnsigned(std::string_view strText);  // no sign allowed but '+'
std::optional<double> ParseReal(std::string_view strText);        // finite values only
std::string FormatReal(double d);                                 // "%.15g"
// A bound of a field's range as the prompts and the help text show it.
std::string FormatBound(FieldKind kind, double d);

// What a field takes, for a message that cannot point at its box: "Please enter an integer
// between 8 and 128.", "Please enter a number of at least 0.", "Please enter a number.".
template <class Form>
std::string WholePrompt(const FieldSpec<Form>& field);

}  // namespace kestrel
