#include "settings/parameter_options.h"

#include <algorithm>

#include "settings/parameter_validation.h"

namespace kestrel {
namespace {

using OptionList = std::vector<std::pair<std::string, std::string>>;

// The options of one dialog's fields: a radio by its word, a range as FROM-TO.
template <class Form>
void AppendOptions(const Form& form, OptionList& vOptions) {
    const auto texts = TextsOf(form);
    const auto text = [&texts](typename Form::ControlId id) { return texts.count(id) ? texts.at(id) : std::string(); };
    for (const FieldSpec<Form>& field : FieldsOf<Form>()) {
        if (!field.pszMetavar) continue;
        if (field.radio && text(*field.radio) != std::to_string(field.iRadioIndex)) continue;
        const std::string strName = std::string("--").append(field.pszKey);
        const auto itSame =
            std::find_if(vOptions.begin(), vOptions.end(), [&](const auto& option) { return option.first == strName; });
        if (itSame != vOptions.end()) {
            itSame->second.append("-").append(text(field.id));  // the TO box of a FROM-TO option
        } else if (field.kind == FieldKind::Radio) {
            vOptions.emplace_back(strName, field.aChoices[text(field.id) == "1" ? 1 : 0]);
        } else {
            vOptions.emplace_back(strName, text(field.id));
        }
    }
}

std::string SortOrderText(const SortOrder& aItems) {
    std::string str;
    for (SortCriterion criterion : aItems) str.append(str.empty() ? "" : ",").append(NameOf(criterion).pszOption);
    return str;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParameterOptions(const DesignParameters& params) {
    const SettingsForm settings = MakeSettingsForm(params);
    OptionList vOptions;
    AppendOptions(settings, vOptions);
    if (!params.bCombinedScore)
        vOptions.emplace_back(std::string("--").append(kSortOrderOption), SortOrderText(settings.aSortItems));
    AppendOptions(MakeScoreForm(settings), vOptions);
    return vOptions;
}

}  // namespace kestrel
