/*
 * Builds the --help text from the same field tables that the design options are parsed from, so
 * each option's default, range and help come from the dialogs' fields filled for a fresh document.
 * HelpText makes default DesignParameters and builds the Settings form from them, then builds the
 * Score form from the Settings form. It then appends the option lines of both forms, the
 * sort-order line, the rules across values and the run-option table. Every option line goes
 * through HelpLine, which starts the text in one shared column.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <vector>

#include "cli/options.h"

namespace kestrel {
namespace {

std::string HelpLine(std::string_view strName, std::string_view strMetavar, const std::string& strText) {
    std::string strHead = "  " + OptionName(strName) + (strMetavar.empty() ? "" : " ") + std::string(strMetavar);
    // The head is padded to 36 characters so all texts start in one column, and a longer head
    // still gets one space. For example, "  --gc-min X" (12 characters) gets 24 spaces.
    strHead.resize(std::max<std::size_t>(strHead.size() + 1, 36), ' ');
    return strHead + strText + "\n";
}

template <class Form>
std::string Bounds(const FieldSpec<Form>& field) {
    // A radio option shows its choice in the default, so it has no bounds to print.
    if (field.kind == FieldKind::Radio) return {};
    // A box without a range check takes any value of its kind.
    if (!field.bRangeChecked) return field.kind == FieldKind::Real ? "; any number" : "; any integer";
    // With only a lower bound, the text reads "; at least MIN".
    if (!field.HasUpperBound()) return "; at least " + FormatBound(field.kind, field.dMin);
    return "; " + FormatBound(field.kind, field.dMin) + ".." + FormatBound(field.kind, field.dMax);
}

// The default of an option: the text of its boxes in a fresh document's dialog.
template <class Form>
std::string Default(const std::vector<const FieldSpec<Form>*>& vFields,
                    const ControlTexts<typename Form::ControlId>& texts) {
    const FieldSpec<Form>& field = *vFields.front();
    // A radio control whose text is "0" picks the first choice; any other text picks the second.
    if (field.kind == FieldKind::Radio) return field.aChoices[texts.at(field.id) == "0" ? 0 : 1];
    // The option is the default choice only when its radio's fresh text equals this field's index
    // within that radio.
    const bool bChosen = field.radio && texts.at(*field.radio) == std::to_string(field.iRadioIndex);
    // A two-box option shows its FROM-TO pair only when its radio selects it; otherwise it shows
    // "all sequences".
    if (vFields.size() == 2) return bChosen ? texts.at(field.id) + "-" + texts.at(vFields[1]->id) : "all sequences";
    return texts.at(field.id) + (bChosen ? ", the default choice" : "");
}

template <class Form>
std::string OptionLines(const Form& form) {
    const auto texts = TextsOf(form);
    std::string str;
    // Fields are visited in table order, so the help lists the options in the order the dialogs
    // hold them.
    for (const FieldSpec<Form>& field : FieldsOf<Form>()) {
        // A box without a metavar is typed by no option and gets no help line.
        if (!field.pszMetavar) continue;
        const std::vector<const FieldSpec<Form>*> vFields = FieldsOfOption<Form>(field.pszKey);
        // A range option is keyed on two fields; only its first field writes the line, so the
        // option appears once.
        if (vFields.front() != &field) continue;  // the second box of a range option
        const std::string strBounds = Bounds(field) + (vFields.size() == 2 ? ", FROM <= TO" : "");
        str += HelpLine(field.pszKey, field.pszMetavar,
                        std::string(field.pszHelp) + " (default " + Default(vFields, texts) + strBounds + ")");
    }
    return str;
}

// --sort-order is not a field, so its line is built by hand from the criteria list and the value
// it takes from the defaults.
std::string SortOrderLine(const DesignParameters& params) {
    return HelpLine(kSortOrderOption, "A,B,C",
                    "the sorting order: " + SortCriteriaList() + " in any order (default " +
                        OptionValue(kSortOrderOption, params) + ")");
}

const char* RelationText(Relation relation) {
    switch (relation) {
        case Relation::Below: return " < ";
        case Relation::NotAbove: return " <= ";
        case Relation::Above: return " > ";
        case Relation::NotBelow: return " >= ";
    }
    // Reached only for a value outside the four relations, which then adds nothing between terms.
    return "";
}

template <class Form>
std::string RuleLines() {
    std::string str;
    for (const auto& rule : RulesOf<Form>()) {
        std::string strLine = std::string("  ") + rule.pszName;
        // Rule names are padded to 24 characters so their terms line up.
        strLine.resize(std::max<std::size_t>(strLine.size() + 1, 24), ' ');
        for (std::size_t i = 0; i < rule.nTerms; ++i) {
            // Relation i-1 stands between term i-1 and term i. For example, terms a, b, c with
            // Below and NotAbove read "a < b <= c".
            if (i > 0) strLine += RelationText(rule.aRelations[i - 1]);
            strLine += TermName<Form>(rule.aTerms[i]);
        }
        str += strLine + "\n";
    }
    return str;
}

}  // namespace

std::string HelpText() {
    const DesignParameters defaults;
    // The Score form is later built from this Settings form, so both show the same fresh document.
    const SettingsForm settings = MakeSettingsForm(defaults);
    std::string str =
        "Usage: kestrel-design [options] GENES\n"
        "       kestrel-design --shard K/N [options] GENES --shard-output PART\n"
        "       kestrel-design --merge [options] GENES PART...\n"
        "       kestrel-design --genome GENOME.fa --annotation ANNOT [options]\n"
        "       kestrel-design --check PROBES [options] GENES --check-output TABLE [--signals FILE]\n"
        "Designs microarray probes for the genes of the FASTA-like file GENES and writes the\n"
        "report GENES.out; GENES - reads them, plain or gzip, from standard input. In place of GENES, the\n"
        "transcripts of a GFF3 or GTF annotation built from its genome, grouped by gene (report ANNOT.out).\n"
        "Values are typed as the Settings and Probe Score dialogs show them\n"
        "and pass the same checks. A design can be split: N runs with --shard 1/N .. N/N each\n"
        "search a share of the genes, and --merge makes from their shard files the report that\n"
        "one run would write. --check gives, for probes designed before or elsewhere, the values a\n"
        "design records for its windows, under the same parameters.\n\nDesign parameters (Settings):\n";
    str += OptionLines(settings) + SortOrderLine(defaults);
    str += "\nCombined score (Probe Score; checked when one of these is given):\n";
    str += OptionLines(MakeScoreForm(settings));
    str += "\nRules across values, checked after the ranges; a refusal names both sides with their values:\n" +
           RuleLines<SettingsForm>() + RuleLines<ScoreForm>() +
           "score-best is 1; contig-match-fair, similarity-fair and free-energy-fair are --max-contig-match,\n"
           "--max-similarity and --min-free-energy; distance-fair is the distance that --max-probe-similarity\n"
           "allows: the probe length less that share of it.\n"
           "\nRun:\n";
    for (const ToolOption& option : ToolOptionTable())
        str += HelpLine(option.pszName, option.pszMetavar, option.pszHelp);
    str +=
        "\nExit status: 0 done, 1 the run failed (gene, probe or signals file, annotation, output), 2 bad command "
        "line,\n"
        "130, 143 and 129 interrupted (SIGINT, SIGTERM, SIGHUP): nothing was written.\n";
    return str;
}

}  // namespace kestrel
