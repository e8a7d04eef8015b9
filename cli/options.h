#pragma once
// The options of kestrel-design. The design parameters are typed into the dialogs' controls:
// each option is the key of the fields it types (see FieldSpec), so the option table is the
// dialogs' field table; only --sort-order, which types the sorting-order list, is not a field.
// The run options are a table of their own.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "settings/parameter_options.h"
#include "settings/parameter_validation.h"

namespace kestrel {

inline constexpr SettingsControl kSortOrderRadio = SettingsControl::CombinedScoreRadio;
inline constexpr int kSortOrderRadioIndex = 1;

std::string OptionName(std::string_view strKey);

// A rule's term as the help text and messages name it: "--gc-min", "--sequences FROM", or the
// key of a box that no option types.
template <class Form>
std::string TermName(const RuleTerm<typename Form::ControlId>& term);

// Sets a part of the grouping from an option's value; the refusal names what the option takes.
using GroupingSetter = std::optional<std::string> (*)(const std::string& strValue, GroupingChoice& grouping);

using ToolTarget = std::variant<std::string ToolOptions::*, bool ToolOptions::*, int ToolOptions::*,
                                ShardNumber ToolOptions::*, GroupingSetter, CommandLine::Kind>;

struct ToolOption {
    const char* pszName;
    const char* pszMetavar;  // empty: a flag without value
    ToolTarget target;
    const char* pszHelp;
};

inline constexpr int kMaxThreads = 1024;

std::span<const ToolOption> ToolOptionTable();

// The criteria that --sort-order takes: "similarity, free-energy and contig-match".
std::string SortCriteriaList();

}  // namespace kestrel
