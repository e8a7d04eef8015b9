// Writes the bash completion of kestrel-design to standard output, made from the option tables
// that the command line parses: the fields of both dialogs, --sort-order and the run options.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "settings/parameter_forms.h"

namespace kestrel {
namespace {

// Sorts option names by how bash should complete the word after them. vAll holds every name and is
// offered when the current word starts with a dash. A name in none of the other lists gets the
// default completion after it.
struct OptionKinds {
    std::vector<std::string> vAll;
    std::vector<std::string> vFiles;                          // the value is a path
    std::vector<std::pair<std::string, std::string>> vWords;  // the value is one of these words
    std::vector<std::string> vNumbers;                        // a number, a range or K/N
};

std::string Joined(const std::vector<std::string>& vWords, const char* pszSeparator) {
    std::string str;
    // The separator goes only between words: {"a","b"} with "|" gives "a|b".
    for (const std::string& strWord : vWords) str += (str.empty() ? "" : pszSeparator) + strWord;
    return str;
}

template <class Form>
void AddFields(OptionKinds& kinds) {
    for (const FieldSpec<Form>& field : FieldsOf<Form>()) {
        // Fields without a metavar are skipped. Among fields that share a key, only the one
        // FieldsOfOption lists first adds the option, so each name appears once.
        if (!field.pszMetavar || FieldsOfOption<Form>(field.pszKey).front() != &field) continue;
        const std::string strName = OptionName(field.pszKey);
        kinds.vAll.push_back(strName);
        // A radio field completes to its two choices, joined by a blank for compgen -W; any other
        // field is a number and gets no completion.
        if (field.kind == FieldKind::Radio)
            kinds.vWords.emplace_back(strName, std::string(field.aChoices[0]) + " " + field.aChoices[1]);
        else
            kinds.vNumbers.push_back(strName);
    }
}

// --sort-order takes the criteria in any order: every permutation.
std::string SortOrders() {
    std::vector<std::string> vNames;
    for (const auto& criterion : kSortCriterionNames) vNames.push_back(criterion.pszOption);
    // next_permutation walks in lexicographic order and returns false after the last one, so
    // starting sorted visits all 6 orders of the three criteria.
    std::sort(vNames.begin(), vNames.end());
    std::vector<std::string> vOrders;
    do vOrders.push_back(Joined(vNames, ","));
    while (std::next_permutation(vNames.begin(), vNames.end()));
    return Joined(vOrders, " ");
}

OptionKinds KindsOfOptions() {
    OptionKinds kinds;
    AddFields<SettingsForm>(kinds);
    kinds.vAll.push_back(OptionName(kSortOrderOption));
    kinds.vWords.emplace_back(OptionName(kSortOrderOption), SortOrders());
    AddFields<ScoreForm>(kinds);
    // A string target takes a path, and so does a grouping setter with a non-empty metavar. Any
    // other option with a metavar is a number. One with an empty metavar is listed in vAll only.
    for (const ToolOption& option : ToolOptionTable()) {
        const std::string strName = OptionName(option.pszName);
        kinds.vAll.push_back(strName);
        // --groups takes a file as well as the word headers
        if (std::holds_alternative<std::string ToolOptions::*>(option.target) ||
            (std::holds_alternative<GroupingSetter>(option.target) && *option.pszMetavar != '\0'))
            kinds.vFiles.push_back(strName);
        else if (*option.pszMetavar != '\0')
            kinds.vNumbers.push_back(strName);
    }
    return kinds;
}

void PrintCompletion(const OptionKinds& kinds) {
    // The case arms are tried in order: file options, then each word option, then number options,
    // which return with no reply. Any other previous word falls through to option names after a
    // dash, or to file names.
    std::printf(
        "# bash completion of kestrel-design, made from its option table\n"
        "_kestrel_design() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    case $prev in\n"
        "        %s)\n"
        "            compopt -o filenames\n"
        "            COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "            return ;;\n",
        Joined(kinds.vFiles, "|").c_str());
    for (const auto& [strName, strWords] : kinds.vWords)
        std::printf("        %s)\n            COMPREPLY=($(compgen -W '%s' -- \"$cur\"))\n            return ;;\n",
                    strName.c_str(), strWords.c_str());
    std::printf(
        "        %s)\n"
        "            return ;;\n"
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W '%s' -- \"$cur\"))\n"
        "    else\n"
        "        compopt -o filenames\n"
        "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -F _kestrel_design kestrel-design\n",
        Joined(kinds.vNumbers, "|").c_str(), Joined(kinds.vAll, " ").c_str());
}

}  // namespace
}  // namespace kestrel

int main() { kestrel::PrintCompletion(kestrel::KindsOfOptions()); }
