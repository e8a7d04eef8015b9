#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/parameter_forms.h"
#include "settings/parameter_validation.h"

namespace kestrel {
namespace {

enum class Dialog { Settings, Score };
enum class ValueForm { Number, Range, Choice, SortOrder };

// A design parameter option: the dialog boxes it types into, named by the model's keys.
struct ParameterOption {
    const char* pszName;
    Dialog dialog;
    ValueForm form;
    const char* pszMetavar;
    const char* pszKey;                 // the box of the value; Range: FROM; Choice: the radio
    const char* pszKeyTo = nullptr;     // Range: the TO box
    const char* pszRadioKey = nullptr;  // the radio pair that the option chooses
    char cRadioIndex = '0';
    std::array<const char*, 2> aChoices{};  // Choice: the words for radio index 0 and 1
    const char* pszHelp = "";
};

using D = Dialog;
using V = ValueForm;

// clang-format off
constexpr ParameterOption kParameterOptions[] = {
    {"probe-length", D::Settings, V::Number, "N", "probe-length", {}, {}, '0', {}, "probe length in bases"},
    {"sequences", D::Settings, V::Range, "FROM-TO", "seq-from", "seq-to", "sequence-radio", '1', {},
     "design for genes FROM to TO only (1-based, inclusive)"},
    {"max-contig-match", D::Settings, V::Number, "N", "max-contig-match", {}, {}, '0', {},
     "longest contiguous match to a non-target still allowed"},
    {"max-similarity", D::Settings, V::Number, "PCT", "max-similarity", {}, {}, '0', {},
     "maximum similarity to non-target sequences (%)"},
    {"min-free-energy", D::Settings, V::Number, "KCAL", "min-free-energy", {}, {}, '0', {},
     "minimum free energy with non-targets (kcal/mol)"},
    {"self-binding", D::Settings, V::Number, "N", "self-binding", {}, {}, '0', {},
     "contiguous match for self binding (bases)"},
    {"max-single-base", D::Settings, V::Number, "PCT", "max-single-base", {}, {}, '0', {},
     "maximum % of a single base"},
    {"gc-min", D::Settings, V::Number, "PCT", "gc-min", {}, {}, '0', {}, "lowest % of GC content"},
    {"gc-max", D::Settings, V::Number, "PCT", "gc-max", {}, {}, '0', {}, "highest % of GC content"},
    {"within-3prime-nt", D::Settings, V::Number, "N", "within-3prime-nt", {}, "three-prime-radio", '0', {},
     "probes within N nucleotides of the target's 3' end"},
    {"within-3prime-percent", D::Settings, V::Number, "PCT", "within-3prime-percent", {}, "three-prime-radio",
     '1', {}, "probes within N % of the target length from its 3' end"},
    {"tm-range", D::Settings, V::Number, "DEG", "tm-range", {}, "tm-radio", '0', {},
     "keep the best Tm window of this width (degrees C)"},
    {"tm-from", D::Settings, V::Number, "DEG", "tm-from", {}, "tm-radio", '1', {},
     "keep probes with Tm from this value ..."},
    {"tm-to", D::Settings, V::Number, "DEG", "tm-to", {}, "tm-radio", '1', {}, "... up to this value"},
    {"probes-per-target", D::Settings, V::Number, "N", "max-probes-per-target", {}, {}, '0', {},
     "maximum number of probes per target"},
    {"max-probe-similarity", D::Settings, V::Number, "PCT", "max-probe-similarity", {}, {}, '0', {},
     "maximum similarity (%) between probes for a target"},
    {"rank", D::Settings, V::Choice, "combined|sort", "ranking-radio", {}, {}, '0', {"combined", "sort"},
     "pick probes by the combined score or by the sorting order"},
    {"sort-order", D::Settings, V::SortOrder, "A,B,C", nullptr, {}, "ranking-radio", '1', {},
     "the sorting order: similarity, free-energy and contig-match in any order"},
    {"score-fair", D::Score, V::Number, "S", "score-fair", {}, {}, '0', {}, "score of the Fair level"},
    {"score-good", D::Score, V::Number, "S", "score-good", {}, {}, '0', {}, "score of the Good level"},
    {"contig-match-good", D::Score, V::Number, "N", "contig-match-good", {}, {}, '0', {},
     "contiguous match at the Good level"},
    {"contig-match-best", D::Score, V::Number, "N", "contig-match-best", {}, {}, '0', {},
     "contiguous match at the Best level"},
    {"similarity-good", D::Score, V::Number, "PCT", "similarity-good", {}, {}, '0', {},
     "similarity (%) at the Good level"},
    {"similarity-best", D::Score, V::Number, "PCT", "similarity-best", {}, {}, '0', {},
     "similarity (%) at the Best level"},
    {"free-energy-good", D::Score, V::Number, "KCAL", "free-energy-good", {}, {}, '0', {},
     "free energy at the Good level"},
    {"free-energy-best", D::Score, V::Number, "KCAL", "free-energy-best", {}, {}, '0', {},
     "free energy at the Best level (stored truncated to a whole number)"},
    {"distance-good", D::Score, V::Number, "N", "distance-good", {}, {}, '0', {},
     "distance between probes at the Good level"},
    {"distance-best", D::Score, V::Number, "N", "distance-best", {}, {}, '0', {},
     "distance between probes at the Best level"},
    {"weight-contig-match", D::Score, V::Number, "W", "contig-match-weight", {}, {}, '0', {},
     "weight of the contiguous-match score"},
    {"weight-similarity", D::Score, V::Number, "W", "similarity-weight", {}, {}, '0', {},
     "weight of the similarity score"},
    {"weight-free-energy", D::Score, V::Number, "W", "free-energy-weight", {}, {}, '0', {},
     "weight of the free-energy score"},
    {"weight-distance", D::Score, V::Number, "W", "distance-weight", {}, {}, '0', {},
     "weight of the distance score"},
    {"combine", D::Score, V::Choice, "average|minimum", "combination-radio", {}, {}, '0', {"average", "minimum"},
     "combine the scores by weighted average or minimum"},
};
// clang-format on

using ToolTarget = std::variant<std::string ToolOptions::*, bool ToolOptions::*, int ToolOptions::*, CommandLine::Kind>;

struct ToolOption {
    const char* pszName;
    const char* pszMetavar;  // empty: a flag without value
    ToolTarget target;
    const char* pszHelp;
};

constexpr int kMaxThreads = 1024;

const ToolOption kToolOptions[] = {
    {"threads", "N", &ToolOptions::iThreads, "search workers (default 0: one per core; 0..1024)"},
    {"output", "PATH", &ToolOptions::strOutputPath, "the report file (default GENES.out)"},
    {"fasta", "PATH", &ToolOptions::strFastaPath, "also write the selected probes as FASTA"},
    {"antisense", "", &ToolOptions::bAntisense, "--fasta writes each probe as its reverse complement"},
    {"candidates", "PATH", &ToolOptions::strCandidatesPath,
     "also write every probe record of the search, before the Tm step, as a table"},
    {"gene-summary", "PATH", &ToolOptions::strGeneSummaryPath,
     "also write per target gene the windows each step removed and the probes selected, as a table"},
    {"stats", "", &ToolOptions::bStats, "print search statistics to standard error"},
    {"quiet", "", &ToolOptions::bQuiet, "print neither progress, completion line nor summary"},
    {"help", "", CommandLine::Kind::Help, "show this help and exit"},
    {"version", "", CommandLine::Kind::Version, "show the version and exit"},
};

std::string OptionName(const char* pszName) { return std::string("--") + pszName; }

// What the dialogs' model says about one box: its key, kind and bounds.
struct FieldInfo {
    const char* pszKey;
    FieldKind kind;
    bool bRangeChecked;
    double dMin;
    double dMax;
};

template <class Form>
std::optional<FieldInfo> FindField(std::span<const FieldSpec<Form>> fields, std::string_view strKey) {
    for (const FieldSpec<Form>& field : fields)
        if (strKey == field.pszKey)
            return FieldInfo{field.pszKey, field.kind, field.bRangeChecked, field.dMin, field.dMax};
    return std::nullopt;
}

FieldInfo FieldOf(Dialog dialog, std::string_view strKey) {
    const std::optional<FieldInfo> field =
        dialog == Dialog::Settings ? FindField(SettingsFields(), strKey) : FindField(ScoreFields(), strKey);
    if (field) return *field;
    std::fprintf(stderr, "kestrel-design: the parameter model has no field '%.*s'\n", static_cast<int>(strKey.size()),
                 strKey.data());
    std::abort();
}

std::string OptionOfKey(const std::string& strKey) {
    for (const ParameterOption& option : kParameterOptions) {
        if ((option.pszKey && strKey == option.pszKey) || (option.pszKeyTo && strKey == option.pszKeyTo))
            return OptionName(option.pszName);
    }
    return strKey;
}

struct RadioChoice {
    const ParameterOption* pOption;
    char cIndex;
};

template <class Form>
std::span<const FieldSpec<Form>> FieldsOf();
template <>
std::span<const FieldSpec<SettingsForm>> FieldsOf<SettingsForm>() {
    return SettingsFields();
}
template <>
std::span<const FieldSpec<ScoreForm>> FieldsOf<ScoreForm>() {
    return ScoreFields();
}

// The texts of one dialog as the options type them, and which option chose each radio.
template <class Form>
class DialogTexts {
public:
    using Texts_ = ControlTexts<typename Form::ControlId>;

    explicit DialogTexts(Texts_ texts) : m_texts(std::move(texts)) {}

    std::optional<std::string> Put(const ParameterOption& option, std::string_view strValue, SortOrder& aSortItems) {
        const std::string strName = OptionName(option.pszName);
        if (option.pszRadioKey)
            if (auto error = ChooseRadio(option, option.pszRadioKey, option.cRadioIndex)) return error;
        switch (option.form) {
            case ValueForm::Number: SetText(option.pszKey, strValue); break;
            case ValueForm::Range: {
                const std::size_t iDash = strValue.find('-');
                if (iDash == std::string_view::npos) return strName + ": Please enter FROM-TO, for example 2-5.";
                SetText(option.pszKey, strValue.substr(0, iDash));
                SetText(option.pszKeyTo, strValue.substr(iDash + 1));
                break;
            }
            case ValueForm::Choice: {
                for (char cIndex : {'0', '1'})
                    if (strValue == option.aChoices[cIndex - '0']) return ChooseRadio(option, option.pszKey, cIndex);
                return strName + ": Please enter " + option.aChoices[0] + " or " + option.aChoices[1] + ".";
            }
            case ValueForm::SortOrder: {
                const std::optional<SortOrder> aItems = ParseSortOrder(strValue);
                if (!aItems)
                    return strName +
                           ": Please enter similarity, free-energy and contig-match in the order wanted, separated by "
                           "commas.";
                aSortItems = *aItems;
                break;
            }
        }
        return std::nullopt;
    }

    const Texts_& Texts() const { return m_texts; }

private:
    void SetText(std::string_view strKey, std::string_view strText) {
        for (const FieldSpec<Form>& field : FieldsOf<Form>())
            if (strKey == field.pszKey) m_texts.insert_or_assign(field.id, std::string(strText));
    }

    // Two options that choose different buttons of one radio pair cannot both hold.
    std::optional<std::string> ChooseRadio(const ParameterOption& option, const char* pszRadioKey, char cIndex) {
        const auto [it, bNew] = m_radios.try_emplace(pszRadioKey, RadioChoice{&option, cIndex});
        if (!bNew && it->second.pOption != &option && it->second.cIndex != cIndex)
            return OptionName(option.pszName) + ": cannot be combined with " + OptionName(it->second.pOption->pszName);
        it->second = {&option, cIndex};
        const char szIndex[] = {cIndex, '\0'};
        SetText(pszRadioKey, szIndex);
        return std::nullopt;
    }

    static std::optional<SortOrder> ParseSortOrder(std::string_view strValue) {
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
            strValue.remove_prefix(iComma == std::string_view::npos ? strValue.size() : iComma + 1);
        }
        return aItems;
    }

    Texts_ m_texts;
    std::map<std::string_view, RadioChoice> m_radios;
};

struct GivenOption {
    const ParameterOption* pOption;
    std::string strValue;
};

template <class Id>
std::string Prefixed(const FieldError<Id>& error, const std::string& strRuleOptions) {
    return (error.strKey.empty() ? strRuleOptions : OptionOfKey(error.strKey)) + ": " + error.strMessage;
}

// The dialog names no box when a rule across boxes fails; name the options that break it.
std::string SettingsRuleOptions(const SettingsForm& form) {
    return form.uGcMax < form.uGcMin ? "--gc-min/--gc-max" : "--sequences";
}

// Types the options into the dialogs, Settings first, and checks them as the OK buttons do.
// The Probe Score checks run when a Probe Score option is given, as the dialog's run when it
// is opened.
std::optional<std::string> ReadParameters(const std::vector<GivenOption>& vGiven, DesignParameters& params) {
    SettingsForm form = MakeSettingsForm(params);
    DialogTexts<SettingsForm> settings(TextsOf(form));
    bool bScoreGiven = false;
    for (const GivenOption& given : vGiven) {
        bScoreGiven |= given.pOption->dialog == Dialog::Score;
        if (given.pOption->dialog != Dialog::Settings) continue;
        if (auto error = settings.Put(*given.pOption, given.strValue, form.aSortItems)) return error;
    }
    if (auto error = AcceptTexts(settings.Texts(), form)) return Prefixed(*error, SettingsRuleOptions(form));
    if (bScoreGiven) {
        ScoreForm scoreForm = MakeScoreForm(form);
        DialogTexts<ScoreForm> score(TextsOf(scoreForm));
        for (const GivenOption& given : vGiven) {
            if (given.pOption->dialog != Dialog::Score) continue;
            if (auto error = score.Put(*given.pOption, given.strValue, form.aSortItems)) return error;
        }
        if (auto error = AcceptTexts(score.Texts(), scoreForm)) return Prefixed(*error, "Probe Score options");
        ApplyScoreForm(scoreForm, form);
    }
    ApplySettingsForm(form, params);
    return std::nullopt;
}

template <class Option>
const Option* FindOption(std::span<const Option> options, std::string_view strName) {
    for (const Option& option : options)
        if (strName == option.pszName) return &option;
    return nullptr;
}

std::optional<std::string> SetToolOption(const ToolOption& option, const std::string& strValue, CommandLine& cmd) {
    if (const auto* pText = std::get_if<std::string ToolOptions::*>(&option.target)) {
        if (strValue.empty()) return OptionName(option.pszName) + ": Please enter a file path.";
        cmd.options.** pText = strValue;
    } else if (const auto* pFlag = std::get_if<bool ToolOptions::*>(&option.target)) {
        cmd.options.** pFlag = true;
    } else if (const auto* pNumber = std::get_if<int ToolOptions::*>(&option.target)) {
        const std::optional<int> value = ParseInteger(strValue);
        if (!value || *value < 0 || *value > kMaxThreads)
            return OptionName(option.pszName) + ": Please enter an integer between 0 and " +
                   std::to_string(kMaxThreads) + ".";
        cmd.options.** pNumber = *value;
    } else {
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
        for (m_i = 0; m_i < m_argc; ++m_i) {
            const std::string_view strArg = m_argv[m_i];
            if (bOptionsEnd || strArg == "-" || !strArg.starts_with('-')) {
                m_vPositional.emplace_back(strArg);
            } else if (strArg == "--") {
                bOptionsEnd = true;
            } else if (auto error = ReadOption(strArg, cmd)) {
                return Failed(*error);
            }
            if (cmd.kind != CommandLine::Kind::Run) return cmd;
        }
        if (m_vPositional.size() != 1)
            return Failed(m_vPositional.empty()
                              ? "missing the gene file (see --help)"
                              : "expected one gene file, got " + std::to_string(m_vPositional.size()));
        cmd.options.strGenePath = m_vPositional.front();
        if (auto error = ReadParameters(m_vGiven, cmd.options.params)) return Failed(*error);
        return cmd;
    }

private:
    std::optional<std::string> ReadOption(std::string_view strArg, CommandLine& cmd) {
        const std::string_view strBody = strArg.starts_with("--") ? strArg.substr(2) : std::string_view();
        const std::size_t iEquals = strBody.find('=');
        const std::string strName(strBody.substr(0, iEquals));
        const ToolOption* pTool = FindOption<ToolOption>(kToolOptions, strName);
        const ParameterOption* pParameter = FindOption<ParameterOption>(kParameterOptions, strName);
        if (!pTool && !pParameter)
            return std::string(strArg.substr(0, strArg.find('='))) + ": unknown option (see --help)";
        const bool bTakesValue = pParameter || *pTool->pszMetavar != '\0';
        std::string strValue;
        if (iEquals != std::string_view::npos) {
            if (!bTakesValue) return "--" + strName + ": takes no value";
            strValue = strBody.substr(iEquals + 1);
        } else if (bTakesValue) {
            if (m_i + 1 >= m_argc) return "--" + strName + ": missing value";
            strValue = m_argv[++m_i];
        }
        if (pTool) return SetToolOption(*pTool, strValue, cmd);
        m_vGiven.push_back({pParameter, strValue});
        return std::nullopt;
    }

    const int m_argc;
    const char* const* m_argv;
    int m_i = 0;
    std::vector<GivenOption> m_vGiven;
    std::vector<std::string> m_vPositional;
};

// Help texts of the parameter options, from the model's defaults and bounds.
class ParameterHelp {
public:
    ParameterHelp()
        : m_settings(MakeSettingsForm(DesignParameters{})),
          m_settingsTexts(TextsOf(m_settings)),
          m_scoreTexts(TextsOf(MakeScoreForm(m_settings))) {}

    std::string Default(const ParameterOption& option) const {
        switch (option.form) {
            case ValueForm::Number: {
                std::string str = Text(option.dialog, option.pszKey);
                if (option.pszRadioKey && RadioIndex(option.dialog, option.pszRadioKey) == option.cRadioIndex)
                    str += ", the default choice";
                return str;
            }
            case ValueForm::Range:
                if (RadioIndex(option.dialog, option.pszRadioKey) != option.cRadioIndex) return "all sequences";
                return Text(option.dialog, option.pszKey) + "-" + Text(option.dialog, option.pszKeyTo);
            case ValueForm::Choice: return option.aChoices[RadioIndex(option.dialog, option.pszKey) - '0'];
            case ValueForm::SortOrder: {
                std::string str;
                for (SortCriterion criterion : SortItemsFromOrder(m_settings.iSortOrder)) {
                    if (!str.empty()) str += ',';
                    str += NameOf(criterion).pszOption;
                }
                return str;
            }
        }
        return {};
    }

    static std::string Range(const ParameterOption& option) {
        if (option.form != ValueForm::Number && option.form != ValueForm::Range) return {};
        const FieldInfo field = FieldOf(option.dialog, option.pszKey);
        if (option.form == ValueForm::Range) return "; FROM <= TO";
        if (!field.bRangeChecked) return field.kind == FieldKind::Real ? "; any number" : "; any integer";
        if (field.dMax >= DBL_MAX) return "; at least " + Bound(field, field.dMin);
        return "; " + Bound(field, field.dMin) + ".." + Bound(field, field.dMax);
    }

private:
    static std::string Bound(const FieldInfo& field, double d) {
        return field.kind == FieldKind::Real ? FormatReal(d) : std::to_string(static_cast<long long>(d));
    }

    std::string Text(Dialog dialog, const char* pszKey) const {
        if (dialog == Dialog::Settings) return TextOf<SettingsForm>(m_settingsTexts, pszKey);
        return TextOf<ScoreForm>(m_scoreTexts, pszKey);
    }

    template <class Form>
    static std::string TextOf(const ControlTexts<typename Form::ControlId>& texts, std::string_view strKey) {
        for (const FieldSpec<Form>& field : FieldsOf<Form>())
            if (strKey == field.pszKey) return texts.at(field.id);
        return {};
    }

    char RadioIndex(Dialog dialog, const char* pszKey) const { return Text(dialog, pszKey).front(); }

    SettingsForm m_settings;
    SettingsTexts m_settingsTexts;
    ScoreTexts m_scoreTexts;
};

std::string HelpLine(const char* pszName, const char* pszMetavar, const std::string& strText) {
    std::string strHead = std::string("  --") + pszName + (*pszMetavar ? " " : "") + pszMetavar;
    strHead.resize(std::max<std::size_t>(strHead.size() + 1, 36), ' ');
    return strHead + strText + "\n";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) { return ArgumentReader(argc, argv).Read(); }

std::string HelpText() {
    std::string str =
        "Usage: kestrel-design [options] GENES\n"
        "Designs microarray probes for the genes of the FASTA-like file GENES and writes the\n"
        "report GENES.out. Values are typed as the Settings and Probe Score dialogs show them\n"
        "and pass the same checks.\n\nDesign parameters (Settings):\n";
    const ParameterHelp help;
    Dialog section = Dialog::Settings;
    for (const ParameterOption& option : kParameterOptions) {
        if (option.dialog != section) {
            section = option.dialog;
            str += "\nCombined score (Probe Score; checked when one of these is given):\n";
        }
        str += HelpLine(
            option.pszName, option.pszMetavar,
            std::string(option.pszHelp) + " (default " + help.Default(option) + ParameterHelp::Range(option) + ")");
    }
    str +=
        "\nRules across values: --gc-max not below --gc-min; in --sequences TO not below FROM;\n"
        "Probe Score: 0 < fair < good < 1; contiguous match and similarity: fair > good > best;\n"
        "free energy and distance: fair < good < best; the fair levels are --max-contig-match,\n"
        "--max-similarity, --min-free-energy and the distance allowed by --max-probe-similarity.\n"
        "\nRun:\n";
    for (const ToolOption& option : kToolOptions) str += HelpLine(option.pszName, option.pszMetavar, option.pszHelp);
    str += "\nExit status: 0 done, 1 the run failed (gene file, output), 2 bad command line.\n";
    return str;
}

}  // namespace kestrel
