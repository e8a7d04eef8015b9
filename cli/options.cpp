/*
 * Holds the table of run options, mapping each option name to where its value goes. A target is a
 * ToolOptions member of string, bool, int or ShardNumber type, a setter for a part of the
 * grouping, or a CommandLine kind for --help and --version. Alongside the table are the helpers
 * that name options and rule terms for the help text and messages. The three grouping setters fill
 * GroupingChoice parts that no member pointer reaches. TermName is defined here and instantiated
 * for both forms, so the help text can use it through the header alone.
 */
#include "cli/options.h"

namespace kestrel {
namespace {

std::optional<std::string> SetGroups(const std::string& strValue, GroupingChoice& grouping) {
    // An empty value is refused with a message that says what --groups takes.
    if (strValue.empty()) return "--groups: Please enter headers or the path of a group file.";
    // Only the exact word "headers" selects headers; any other value is taken as a group file
    // path.
    grouping.source = strValue == "headers" ? GroupSource::Headers : GroupSource::File;
    // The path is kept only for a file source, so a later "headers" clears a path that an earlier
    // --groups left.
    grouping.strGroupFile = grouping.source == GroupSource::File ? strValue : std::string();
    return std::nullopt;
}

// A flag: the value is ignored, and each occurrence only sets the choice to true.
std::optional<std::string> SetBothStrands(const std::string&, GroupingChoice& grouping) {
    grouping.bBothStrands = true;
    return std::nullopt;
}

std::optional<std::string> SetCommonProbes(const std::string&, GroupingChoice& grouping) {
    grouping.bCommonProbes = true;
    return std::nullopt;
}

// The help prints these options in this order. An empty metavar marks a flag that takes no value.
const ToolOption kToolOptions[] = {
    {"threads", "N", &ToolOptions::iThreads, "search workers (default 0: one per core; 0..1024)"},
    {"genome", "GENOME.fa", &ToolOptions::strGenomePath,
     "with --annotation, in place of GENES: the genome FASTA (plain, gzip or bgzip; an index missing "
     "beside it is built in a temporary folder)"},
    {"annotation", "ANNOT", &ToolOptions::strAnnotationPath,
     "with --genome: the GFF3 or GTF annotation (plain or gzip) whose transcripts are designed on, grouped by gene"},
    {"feature", "exon|CDS", &ToolOptions::strFeature,
     "with --annotation: build each transcript from its exons (default) or its coding parts"},
    {"output", "PATH", &ToolOptions::strOutputPath, "the report file (default GENES.out; needed when GENES is -)"},
    {"fasta", "PATH", &ToolOptions::strFastaPath, "also write the selected probes as FASTA (- for standard output)"},
    {"antisense", "", &ToolOptions::bAntisense,
     "--fasta writes each probe as its reverse complement, and --bed gives it the other strand; for --check, "
     "PROBES holds reverse complements"},
    {"candidates", "PATH", &ToolOptions::strCandidatesPath,
     "also write every probe record of the search, before the Tm step, as a table (- for standard output)"},
    {"gene-summary", "PATH", &ToolOptions::strGeneSummaryPath,
     "also write per target gene the windows each step removed and the probes selected, as a table "
     "(- for standard output)"},
    {"html", "PATH", &ToolOptions::strHtmlPath, "also write the design as one HTML page to view in a browser"},
    {"gene-file-output", "PATH", &ToolOptions::strGeneFileOutputPath,
     "also write the sequences designed on as FASTA (- for standard output)"},
    {"bed", "PATH", &ToolOptions::strBedPath,
     "also write the selected probes as BED12, 0-based, on the genome with --annotation, else on the "
     "sequences (- for standard output)"},
    {"groups", "headers|FILE", &SetGroups,
     "sequences of one group are no non-targets of each other: groups named in the headers (gene:ID, "
     "gene=ID, [gene=ID] or the name's second | field) or in FILE, lines of sequence name<TAB>group"},
    {"both-strands", "", &SetBothStrands,
     "probes must also be unique against the reverse complement of every non-target (double-stranded targets)"},
    {"common-probes", "", &SetCommonProbes,
     "with --groups: one target per group, its longest sequence, with probes found in every sequence of it"},
    {"stats", "", &ToolOptions::bStats, "print search statistics to standard error"},
    {"shard", "K/N", &ToolOptions::shard, "search only share K of N of the target genes (see --shard-output)"},
    {"shard-output", "PART", &ToolOptions::strShardOutputPath, "the shard file that --shard writes"},
    {"merge", "", &ToolOptions::bMerge,
     "make the report from the shard files PART... given after GENES, with the parameters they record"},
    {"check", "PROBES", &ToolOptions::strCheckPath,
     "in place of a design, check the probes of the FASTA file PROBES (8 to 128 bases, 5'->3') against GENES "
     "under the design parameters given (see --check-output)"},
    {"check-output", "TABLE", &ToolOptions::strCheckOutputPath,
     "the table that --check writes: per probe its targets, closest non-target, the values the candidates "
     "table has and the verdict (- for standard output)"},
    {"signals", "FILE", &ToolOptions::strSignalsPath,
     "--check-output becomes fitting's dataset of the signals in FILE (probe<TAB>selector<TAB>signal lines)"},
    {"quiet", "", &ToolOptions::bQuiet, "print neither progress, completion line nor summary"},
    {"help", "", CommandLine::Kind::Help, "show this help and exit"},
    {"version", "", CommandLine::Kind::Version, "show the version and exit"},
};

}  // namespace

// Turns a key into its option, for example "gc-min" into "--gc-min".
std::string OptionName(std::string_view strKey) { return "--" + std::string(strKey); }

template <class Form>
std::string TermName(const RuleTerm<typename Form::ControlId>& term) {
    // A term without a control is a constant and is printed as a number.
    if (!term.control) return FormatReal(term.dValue);
    const FieldSpec<Form>& field = FieldOf<Form>(*term.control);
    // A box that no option types is named by its bare key.
    if (!field.pszMetavar) return field.pszKey;
    const std::vector<const FieldSpec<Form>*> vFields = FieldsOfOption<Form>(field.pszKey);
    // A single-field option is named by the option alone.
    if (vFields.size() == 1) return OptionName(field.pszKey);
    // A bound of a range option: its part of the FROM-TO metavar.
    const std::string_view strMetavar = field.pszMetavar;
    const std::size_t iDash = strMetavar.find('-');
    const std::string_view strPart =
        vFields.front() == &field ? strMetavar.substr(0, iDash) : strMetavar.substr(iDash + 1);
    return OptionName(field.pszKey) + " " + std::string(strPart);
}

// Explicit instantiations, so other files that see only the declaration link for both forms.
template std::string TermName<SettingsForm>(const RuleTerm<SettingsControl>&);
template std::string TermName<ScoreForm>(const RuleTerm<ScoreControl>&);

// A span over the static array; it stays valid for the whole run.
std::span<const ToolOption> ToolOptionTable() { return kToolOptions; }

std::string SortCriteriaList() {
    std::string str;
    for (std::size_t i = 0; i < kSortCriterionNames.size(); ++i) {
        // Names are joined by ", " and the last by " and ": three names a, b, c read "a, b and c",
        // one name stands alone, and none gives an empty string.
        if (i > 0) str += i + 1 == kSortCriterionNames.size() ? " and " : ", ";
        str += kSortCriterionNames[i].pszOption;
    }
    return str;
}

}  // namespace kestrel
