#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/design_parameters.h"
#include "model/gene_groups.h"
#include "settings/parameter_validation.h"

namespace kestrel {

// The option that types the Settings dialog's sorting-order list; the only option that is no field.
inline constexpr std::string_view kSortOrderOption = "sort-order";

// The fields a kestrel-design option types, in table order: one box, a radio, or the two range
// boxes. The option's name is the fields' key (see FieldSpec).
template <class Form>
std::vector<const FieldSpec<Form>*> FieldsOfOption(std::string_view strName) {
    std::vector<const FieldSpec<Form>*> vFields;
    for (const FieldSpec<Form>& field : FieldsOf<Form>())
        if (field.pszMetavar && strName == field.pszKey) vFields.push_back(&field);
    return vFields;
}

// A design option's value as it is typed to give these parameters: "50", "2-3", "sense".
std::string OptionValue(std::string_view strName, const DesignParameters& params);

// The kestrel-design options that set the parameters, as name ("--probe-length") and value,
// in the order of the dialogs' field tables: every option that takes part in the design, so
// that giving them all sets the same parameters. An option of a radio button that is not
// chosen (--tm-from while the best Tm window is kept) is left out.
std::vector<std::pair<std::string, std::string>> ParameterOptions(const DesignParameters& params);

// The kestrel-design options of a grouping, as name and value ("--groups", "headers";
// "--common-probes", ""); none for the default.
std::vector<std::pair<std::string, std::string>> GroupingOptions(const GroupingChoice& grouping);

}  // namespace kestrel
