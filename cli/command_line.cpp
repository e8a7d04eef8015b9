/*
 * Turns the program's arguments into a CommandLine: tool options are set as they are read, while
 * design options are collected and later typed into the Settings and Probe Score dialogs' texts
 * and checked as their OK buttons would check them. ArgumentReader walks the arguments,
 * SetToolOption fills the tool fields, and ReadParameters builds the dialog forms, runs
 * DialogTexts over them and writes the accepted values into the parameters. DialogTexts remembers
 * which option chose each radio button, so that two options that disagree on one radio pair are
 * refused. ContradictingOption reuses ReadParameters to compare options given to a merge with the
 * parameters recorded in its shards.
 */
#include "cli/command_line.h"

#include <array>
#include <cassert>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "settings/parameter_forms.h"
#include "settings/parameter_validation.h"
#include "shards/shard_file.h"

namespace kestrel {
namespace {

// "--rank best: Please enter combined or sort.": the option, the value given and what it takes.
std::string Refused(std::string_view strName, std::string_view strValue, const std::string& strPrompt) {
    return OptionName(strName) + " " + std::string(strValue) + ": " + strPrompt;
}

struct GivenOption {
    std::string strName;
    std::string strValue;
};

// The sort-order option is checked on its own because it has no field of its own; any other option
// counts as a design option when it names a field of either dialog.
bool IsParameterOption(std::string_view strName) {
    return strName == kSortOrderOption || !FieldsOfOption<SettingsForm>(strName).empty() ||
           !FieldsOfOption<ScoreForm>(strName).empty();
}

// "similarity,contig-match,free-energy": each criterion once, top row first.
std::optional<SortOrder> ParseSortOrder(std::string_view strValue) {
    // Each row takes the next comma-separated name, so there must be exactly as many names as
    // rows. With three rows, "a,b" fails on the second row, which has no comma but is not the
    // last, and "a,b,c,d" fails on the third, which still has one. A repeated or unknown name also
    // yields nullopt.
    SortOrder aItems{};
    std::array<bool, kSortCriterionNames.size()> abSeen{};
    for (std::size_t iRow = 0; iRow < aItems.size(); ++iRow) {
        const std::size_t iComma = strValue.find(',');
        const std::string_view strName = strValue.substr(0, iComma);
        std::size_t iItem = 0;
        while (iItem < abSeen.size() && kSortCriterionNames[iItem].pszOption != strName) ++iItem;
        const bool bLastRow = iRow + 1 == aItems.size();
        if (iItem == abSeen.size() || abSeen[iItem] || bLastRow != (iComma == std::string_view::npos))
            return std::nullopt;
        abSeen[iItem] = true;
        aItems[iRow] = static_cast<SortCriterion>(iItem);
        // On the last row, iComma is npos, so the whole remainder is dropped instead of stepping
        // past a comma.
        strValue.remove_prefix(iComma == std::string_view::npos ? strValue.size() : iComma + 1);
    }
    return aItems;
}

const char* RelationWords(Relation relation) {
    switch (relation) {
        case Relation::Below: return "must be below";
        case Relation::NotAbove: return "must not be above";
        case Relation::Above: return "must be above";
        case Relation::NotBelow: return "must not be below";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

// The texts of one dialog as the options type them, and which option chose each radio.
template <class Form>
class DialogTexts {
public:
    using Id = typename Form::ControlId;

    explicit DialogTexts(ControlTexts<Id> texts) : m_texts(std::move(texts)) {}

    // Types an option into the fields it names.
    std::optional<std::string> Put(const std::string& strName, std::string_view strValue,
                                   const std::vector<const FieldSpec<Form>*>& vFields) {
        // Only the first field decides the kind; a second field is used only when the value is a
        // FROM-TO range.
        const FieldSpec<Form>& field = *vFields.front();
        if (field.kind == FieldKind::Radio) {
            for (int iIndex : {0, 1})
                if (strValue == field.aChoices[iIndex]) return ChooseRadio(strName, field.id, iIndex);
            return Refused(strName, strValue,
                           std::string("Please enter ") + field.aChoices[0] + " or " + field.aChoices[1] + ".");
        }
        // A field that belongs to a radio pair first presses its button, so giving the field also
        // picks the mode it applies to.
        if (field.radio)
            if (auto error = ChooseRadio(strName, *field.radio, field.iRadioIndex)) return error;
        if (vFields.size() == 1) {
            m_texts.insert_or_assign(field.id, std::string(strValue));
            return std::nullopt;
        }
        // The range is split at its first dash: "2-5" types "2" into the first field and "5" into
        // the second.
        const std::size_t iDash = strValue.find('-');
        if (iDash == std::string_view::npos)
            return Refused(strName, strValue, "Please enter FROM-TO, for example 2-5.");
        m_texts.insert_or_assign(vFields[0]->id, std::string(strValue.substr(0, iDash)));
        m_texts.insert_or_assign(vFields[1]->id, std::string(strValue.substr(iDash + 1)));
        return std::nullopt;
    }

    // Two options that choose different buttons of one radio pair cannot both hold.
    std::optional<std::string> ChooseRadio(const std::string& strName, Id radio, int iIndex) {
        const auto [it, bNew] = m_radios.try_emplace(radio, RadioChoice{strName, iIndex});
        // A clash needs both a different option and a different button. The same option given
        // twice may change its choice, and two options that press the same button agree. The
        // latest option is recorded either way.
        if (!bNew && it->second.strOption != strName && it->second.iIndex != iIndex)
            return OptionName(strName) + ": cannot be combined with " + OptionName(it->second.strOption);
        it->second = {strName, iIndex};
        // The radio's text is the chosen button's index, as "0" or "1".
        m_texts.insert_or_assign(radio, std::to_string(iIndex));
        return std::nullopt;
    }

    // The OK button. A failure names the option of its box with the value and what the box
    // takes, or the two sides of the broken rule with their values; shown holds the texts of the
    // Settings boxes that Probe Score boxes are shown from.
    std::optional<std::string> Accept(Form& form, const SettingsTexts& shown) const {
        const auto error = AcceptTexts(m_texts, form);
        if (!error) return std::nullopt;
        // A broken rule names the relation between term i and term i + 1, so both sides are
        // printed with their typed values around the relation words.
        if (const auto* pRule = error->pRule) {
            const std::size_t i = error->iRelation;
            return TermWithValue(pRule->aTerms[i], shown) + " " + RelationWords(pRule->aRelations[i]) + " " +
                   TermWithValue(pRule->aTerms[i + 1], shown) + ". " + error->strMessage;
        }
        assert(error->control);
        return TermWithValue({error->control}, shown) + ": " + WholePrompt(FieldOf<Form>(*error->control));
    }

private:
    struct RadioChoice {
        std::string strOption;
        int iIndex;
    };

    // "--gc-min 90", "--sequences FROM 5", "0", "distance-fair 50 (from --probe-length 50 and
    // --max-probe-similarity 0)".
    std::string TermWithValue(const RuleTerm<Id>& term, const SettingsTexts& shown) const {
        // A term without a control, such as a constant, is printed by name alone.
        if (!term.control) return TermName<Form>(term);
        const auto it = m_texts.find(*term.control);
        std::string str = TermName<Form>(term) + " " + (it == m_texts.end() ? "" : it->second);
        std::string strFrom;
        // Settings options that a Probe Score box is shown from are listed with their texts from
        // shown, joined by "and".
        for (const char* pszKey : FieldOf<Form>(*term.control).aShownFrom) {
            if (!pszKey) continue;
            strFrom += (strFrom.empty() ? "" : " and ") + OptionName(pszKey) + " " +
                       shown.at(FieldsOfOption<SettingsForm>(pszKey).front()->id);
        }
        return strFrom.empty() ? str : str + " (from " + strFrom + ")";
    }

    ControlTexts<Id> m_texts;
    std::map<Id, RadioChoice> m_radios;
};

// Types the options into the dialogs, Settings first, and checks them as the OK buttons do.
// The Probe Score checks run when a Probe Score option is given, as the dialog's run when it
// is opened.
std::optional<std::string> ReadParameters(const std::vector<GivenOption>& vGiven, DesignParameters& params) {
    // Everything is typed into a form built from params, and params is written only at the end, so
    // an error leaves params as it was.
    SettingsForm form = MakeSettingsForm(params);
    DialogTexts<SettingsForm> settings(TextsOf(form));
    bool bScoreGiven = false;
    for (const GivenOption& given : vGiven) {
        const std::vector<const FieldSpec<SettingsForm>*> vFields = FieldsOfOption<SettingsForm>(given.strName);
        // The sort order first presses its radio button, so an option that presses the other
        // button of that pair is refused as a conflict.
        if (given.strName == kSortOrderOption) {
            if (auto error = settings.ChooseRadio(given.strName, kSortOrderRadio, kSortOrderRadioIndex)) return error;
            const std::optional<SortOrder> aItems = ParseSortOrder(given.strValue);
            if (!aItems)
                return Refused(given.strName, given.strValue,
                               "Please enter " + SortCriteriaList() + " in the order wanted, separated by commas.");
            form.aSortItems = *aItems;
        } else if (!vFields.empty()) {
            if (auto error = settings.Put(given.strName, given.strValue, vFields)) return error;
        } else {
            // An option that is neither the sort order nor a Settings field is a Probe Score
            // option; ReadOption admits only design options here, and the score pass below types
            // it.
            bScoreGiven = true;
        }
    }
    // Settings are accepted before the Probe Score form is built, because that form is made from
    // them and its checks show Settings values through TextsOf(form).
    if (auto error = settings.Accept(form, {})) return error;
    if (bScoreGiven) {
        ScoreForm scoreForm = MakeScoreForm(form);
        DialogTexts<ScoreForm> score(TextsOf(scoreForm));
        for (const GivenOption& given : vGiven) {
            const std::vector<const FieldSpec<ScoreForm>*> vFields = FieldsOfOption<ScoreForm>(given.strName);
            if (vFields.empty()) continue;
            if (auto error = score.Put(given.strName, given.strValue, vFields)) return error;
        }
        if (auto error = score.Accept(scoreForm, TextsOf(form))) return error;
        // Score values go into the Settings form before that form is applied, so params receive
        // both dialogs' values in one step.
        ApplyScoreForm(scoreForm, form);
    }
    ApplySettingsForm(form, params);
    return std::nullopt;
}

// Linear search of the option table; nullptr means the name is not a tool option.
const ToolOption* FindToolOption(std::string_view strName) {
    for (const ToolOption& option : ToolOptionTable())
        if (strName == option.pszName) return &option;
    return nullptr;
}

std::optional<std::string> SetToolOption(const ToolOption& option, const std::string& strValue, CommandLine& cmd) {
    if (const auto* pText = std::get_if<std::string ToolOptions::*>(&option.target)) {
        // Text options refuse an empty value, which can only come from "--name=".
        if (strValue.empty()) return OptionName(option.pszName) + ": Please enter a file path.";
        cmd.options.** pText = strValue;
    } else if (const auto* pFlag = std::get_if<bool ToolOptions::*>(&option.target)) {
        cmd.options.** pFlag = true;
    } else if (const auto* pShard = std::get_if<ShardNumber ToolOptions::*>(&option.target)) {
        // Shard numbers are "K/N": "2/4" gives {2, 4}, while "3" has no slash, so n stays empty
        // and the value is refused, as are "0/4" and "5/4".
        const std::size_t iSlash = strValue.find('/');
        const std::optional<int> k = ParseInteger(std::string_view(strValue).substr(0, iSlash));
        const std::optional<int> n =
            iSlash == std::string::npos ? std::nullopt : ParseInteger(std::string_view(strValue).substr(iSlash + 1));
        if (!k || !n || *k < 1 || *k > *n || *n > kMaxShards)
            return Refused(option.pszName, strValue,
                           "Please enter K/N with 1 <= K <= N <= " + std::to_string(kMaxShards) + ", for example 2/4.");
        cmd.options.*(*pShard) = {*k, *n};
    } else if (const auto* pNumber = std::get_if<int ToolOptions::*>(&option.target)) {
        const std::optional<int> value = ParseInteger(strValue);
        if (!value || *value < 0 || *value > kMaxThreads)
            return Refused(option.pszName, strValue,
                           "Please enter an integer between 0 and " + std::to_string(kMaxThreads) + ".");
        cmd.options.** pNumber = *value;
    } else if (const auto* pSetter = std::get_if<GroupingSetter>(&option.target)) {
        // Grouping options have their own parser, which writes cmd.options.grouping and returns
        // its own error text.
        return (*pSetter)(strValue, cmd.options.grouping);
    } else {
        // The remaining alternative is a command kind, which switches the command away from a run.
        cmd.kind = std::get<CommandLine::Kind>(option.target);
    }
    return std::nullopt;
}

CommandLine Failed(std::string strError) {
    CommandLine cmd;
    cmd.kind = CommandLine::Kind::Error;
    cmd.strError = std::move(strError);
    return cmd;
}

// Walks the arguments: options as "--name value" or "--name=value", the rest positional.
class ArgumentReader {
public:
    ArgumentReader(int argc, const char* const argv[]) : m_argc(argc), m_argv(argv) {}

    CommandLine Read() {
        CommandLine cmd;
        bool bOptionsEnd = false;
        // m_i is a member because ReadOption advances it past a value that is taken from the next
        // argument.
        for (m_i = 0; m_i < m_argc; ++m_i) {
            const std::string_view strArg = m_argv[m_i];
            // A lone "-" and anything after "--" are positional, even when they begin with a dash.
            if (bOptionsEnd || strArg == "-" || !strArg.starts_with('-')) {
                m_vPositional.emplace_back(strArg);
            } else if (strArg == "--") {
                bOptionsEnd = true;
            } else if (auto error = ReadOption(strArg, cmd)) {
                return Failed(*error);
            }
            // Once an option changes the kind away from Run, reading stops at once, so later
            // arguments and the positional checks are skipped.
            if (cmd.kind != CommandLine::Kind::Run) return cmd;
        }
        if (m_vPositional.empty()) return Failed("missing the gene file (see --help)");
        cmd.options.strGenePath = m_vPositional.front();
        // Every positional after the gene file is a shard path; the count checks below require at
        // least one for --merge and none otherwise.
        cmd.options.vShardPaths.assign(m_vPositional.begin() + 1, m_vPositional.end());
        if (auto error = RequestError(cmd.options)) return Failed(*error);
        if (cmd.options.bMerge && m_vPositional.size() < 2)
            return Failed("--merge: missing the shard files after the gene file");
        if (!cmd.options.bMerge && m_vPositional.size() != 1)
            return Failed("expected one gene file, got " + std::to_string(m_vPositional.size()));
        // A merge checks the design options against the parameters recorded in the shards.
        if (!cmd.options.bMerge)
            if (auto error = ReadParameters(m_vGiven, cmd.options.params)) return Failed(*error);
        // The given design options are kept for a merge too, so ContradictingOption can check them
        // against the shards.
        for (const GivenOption& given : m_vGiven)
            cmd.options.vParameterOptions.emplace_back(given.strName, given.strValue);
        return cmd;
    }

private:
    std::optional<std::string> ReadOption(std::string_view strArg, CommandLine& cmd) {
        // A single-dash argument gets an empty name, which the lookups below reject as unknown.
        const std::string_view strBody = strArg.starts_with("--") ? strArg.substr(2) : std::string_view();
        const std::size_t iEquals = strBody.find('=');
        const std::string strName(strBody.substr(0, iEquals));
        const ToolOption* pTool = FindToolOption(strName);
        const bool bParameter = !pTool && IsParameterOption(strName);
        if (!pTool && !bParameter)
            return std::string(strArg.substr(0, strArg.find('='))) + ": unknown option (see --help)";
        // Design options always take a value; a tool option takes one only when its metavar is not
        // empty.
        const bool bTakesValue = bParameter || *pTool->pszMetavar != '\0';
        std::string strValue;
        if (iEquals != std::string_view::npos) {
            if (!bTakesValue) return OptionName(strName) + ": takes no value";
            strValue = strBody.substr(iEquals + 1);
        } else if (bTakesValue) {
            if (m_i + 1 >= m_argc) return OptionName(strName) + ": missing value";
            strValue = m_argv[++m_i];
        }
        if (pTool) return SetToolOption(*pTool, strValue, cmd);
        // Design options are stored instead of applied, because ReadParameters must see them all
        // together, and only when the run is not a merge.
        m_vGiven.push_back({strName, strValue});
        return std::nullopt;
    }

    const int m_argc;
    const char* const* m_argv;
    int m_i = 0;
    std::vector<GivenOption> m_vGiven;
    std::vector<std::string> m_vPositional;
};

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) { return ArgumentReader(argc, argv).Read(); }

std::optional<std::string> ContradictingOption(const ToolOptions& options, const DesignParameters& recorded,
                                               const std::string& strRecordedIn) {
    // Typed over the recorded values as the dialogs would show them, so that a value the options
    // leave alone compares equal whatever its text form.
    DesignParameters shown = recorded;
    // Typing no options still passes the recorded values through the dialogs' text forms, so each
    // typed result below is compared with values in the same form; the returned error is not
    // checked.
    ReadParameters({}, shown);
    for (const auto& [strName, strValue] : options.vParameterOptions) {
        // Each option is typed alone over the recorded parameters. With a recorded probe length of
        // 50, "--probe-length 50" leaves no difference and passes, while "--probe-length 60"
        // differs and is reported with the recorded value.
        DesignParameters typed = recorded;
        const std::optional<std::string> error = ReadParameters({{strName, strValue}}, typed);
        if (!error && !FirstDifference(typed, shown)) continue;
        const std::string strGiven = OptionName(strName) + " " + strValue;
        const std::string strWhere = "contradicts the design parameters recorded in " + strRecordedIn;
        // An option the dialogs refuse against the recorded values is also a contradiction,
        // reported with the dialog's message; only the first offending option is returned.
        if (error) return strGiven + ": " + strWhere + " (" + *error + "); a merge takes them from the shards";
        return strGiven + ", there " + OptionValue(strName, recorded) + ": " + strWhere +
               "; a merge takes them from the shards";
    }
    return std::nullopt;
}

}  // namespace kestrel
