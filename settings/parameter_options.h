#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/design_parameters.h"

namespace kestrel {

// The option that types the Settings dialog's sorting-order list; the only option that is no field.
inline constexpr std::string_view kSortOrderOption = "sort-order";

// The kestrel-design options that set the parameters, as name ("--probe-length") and value,
// in the order of the dialogs' field tables: every option that takes part in the design, so
// that giving them all sets the same parameters. An option of a radio button that is not
// chosen (--tm-from while the best Tm window is kept) is left out.
std::vector<std::pair<std::string, std::string>> ParameterOptions(const DesignParameters& params);

}  // namespace kestrel
