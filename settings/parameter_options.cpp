/*
 * Turns design parameters into kestrel-design options as name and value pairs. Values are read by
 * building the Settings form, and the Probe Score form from it, and taking field texts from the
 * dialogs' field tables, so each option carries the text the dialog would show. The sort order has
 * no field and is written as its criteria's option names joined by commas.
 */
#include "settings/parameter_options.h"

#include <algorithm>
#include <optional>

namespace kestrel {
namespace {

using OptionList = std::vector<std::pair<std::string, std::string>>;

template <class Form>
std::optional<std::string> FormValue(std::string_view strName, const Form& form) {
    const std::vector<const FieldSpec<Form>*> vFields = FieldsOfOption<Form>(strName);
    // No field under this name: the caller then tries the other form.
    if (vFields.empty()) return std::nullopt;
    const auto texts = TextsOf(form);
    const FieldSpec<Form>& field = *vFields.front();
    // A radio's text "0" names its first choice, and any other text names the second.
    if (field.kind == FieldKind::Radio) return field.aChoices[texts.at(field.id) == "0" ? 0 : 1];
    // The two range boxes share one key and join as "from-to", for example "2-3".
    if (vFields.size() == 2) return texts.at(field.id) + "-" + texts.at(vFields[1]->id);
    return texts.at(field.id);
}

// The options of one dialog's fields whose radio button, if any, is chosen.
template <class Form>
void AppendOptions(const Form& form, const DesignParameters& params, OptionList& vOptions) {
    const auto texts = TextsOf(form);
    for (const FieldSpec<Form>& field : FieldsOf<Form>()) {
        // Fields without a metavar take no option, and fields tied to a radio button are kept only
        // while that button is chosen.
        if (!field.pszMetavar || (field.radio && texts.at(*field.radio) != std::to_string(field.iRadioIndex))) continue;
        const std::string strName = std::string("--").append(field.pszKey);
        // A key seen before is skipped, so the two range boxes give a single option. The value
        // comes from OptionValue, which joins them.
        if (std::none_of(vOptions.begin(), vOptions.end(), [&](const auto& option) { return option.first == strName; }))
            vOptions.emplace_back(strName, OptionValue(field.pszKey, params));
    }
}

}  // namespace

std::string OptionValue(std::string_view strName, const DesignParameters& params) {
    const SettingsForm settings = MakeSettingsForm(params);
    // Built from the Settings form's sort index, so it follows the same order list the dialog
    // shows.
    if (strName == kSortOrderOption) {
        std::string str;
        for (SortCriterion criterion : SortItemsFromOrder(settings.iSortOrder)) {
            if (!str.empty()) str += ',';
            str += NameOf(criterion).pszOption;
        }
        return str;
    }
    if (std::optional<std::string> str = FormValue(strName, settings)) return *str;
    // A name that neither form knows gives an empty value.
    return FormValue(strName, MakeScoreForm(settings)).value_or("");
}

std::vector<std::pair<std::string, std::string>> ParameterOptions(const DesignParameters& params) {
    const SettingsForm settings = MakeSettingsForm(params);
    OptionList vOptions;
    AppendOptions(settings, params, vOptions);
    // The sort order takes part only when ranking is by sorting order, and its option is placed
    // between the two dialogs' options.
    if (!params.bCombinedScore)
        vOptions.emplace_back(std::string("--").append(kSortOrderOption), OptionValue(kSortOrderOption, params));
    AppendOptions(MakeScoreForm(settings), params, vOptions);
    return vOptions;
}

std::vector<std::pair<std::string, std::string>> GroupingOptions(const GroupingChoice& grouping) {
    std::vector<std::pair<std::string, std::string>> vOptions;
    // The None source adds no --groups option. Headers and a file are told apart by their values,
    // "headers" or the file's path.
    if (grouping.source == GroupSource::Headers) vOptions.emplace_back("--groups", "headers");
    if (grouping.source == GroupSource::File) vOptions.emplace_back("--groups", grouping.strGroupFile);
    if (grouping.bCommonProbes) vOptions.emplace_back("--common-probes", "");
    if (grouping.bBothStrands) vOptions.emplace_back("--both-strands", "");
    return vOptions;
}

}  // namespace kestrel
