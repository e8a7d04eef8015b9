/*
 * Validates the Settings and Score dialogs against constexpr tables. Each FieldSpec ties a control
 * to a member of its form, with an optional inclusive range. Each OrderRule chains controls and
 * constants by relations, and each Step list fixes the order in which a dialog reads and
 * range-checks its boxes. ReadTexts walks a Step list, parsing each text into the form's member by
 * its type and stopping at the first failure; AcceptTexts then checks the order rules and, for
 * Settings, the grouping. ParameterOutsideSettings runs DesignParameters through the same forms to
 * find a parameter no dialog could have stored.
 */
#include "settings/parameter_validation.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>

#include "model/number_text.h"
#include "settings/grouping_rules.h"

namespace kestrel {
namespace {

// Field with no range check: bRangeChecked stays false, so CheckField passes any value it holds;
// the Tm bounds, ScoreBest and the free-energy levels use it.
template <class Form, class T>
constexpr FieldSpec<Form> Field(typename Form::ControlId id, const char* pszKey, FieldKind kind, T Form::*pValue) {
    // The variant is built in place: clang rejects assigning to it in a constant expression.
    return FieldSpec<Form>{.id = id, .pszKey = pszKey, .kind = kind, .value = pValue, .radio = std::nullopt};
}
// Field with an inclusive range from dMin to dMax, compared by CheckField with the member
// converted to double; a dMax of DBL_MAX counts as no upper bound in WholePrompt.
template <class Form, class T>
constexpr FieldSpec<Form> Field(typename Form::ControlId id, const char* pszKey, FieldKind kind, T Form::*pValue,
                                double dMin, double dMax) {
    FieldSpec<Form> field = Field(id, pszKey, kind, pValue);
    field.bRangeChecked = true;
    field.dMin = dMin;
    field.dMax = dMax;
    return field;
}

using K = FieldKind;
using S = SettingsForm;
using P = ScoreForm;
using SC = SettingsControl;
using PC = ScoreControl;

// clang-format off
constexpr FieldSpec<S> kSettingsFields[] = {
    Field(SC::ProbeLength, "probe-length", K::Integer, &S::iProbeLength, 8, 128)
        .Option("N", "probe length in bases"),
    Field(SC::AllSequencesRadio, "sequence-radio", K::Radio, &S::iSequenceRadio, 0, 1),
    // The range boxes take no more than the stored int holds.
    Field(SC::SeqFrom, "sequences", K::Unsigned, &S::uSeqFrom, 0, INT_MAX)
        .Option("FROM-TO", "design for genes FROM to TO only (1-based, inclusive)").With(SC::AllSequencesRadio, 1),
    Field(SC::SeqTo, "sequences", K::Unsigned, &S::uSeqTo, 0, INT_MAX)
        .Option("FROM-TO", "").With(SC::AllSequencesRadio, 1),
    Field(SC::MaxContigMatch, "max-contig-match", K::Integer, &S::iMaxContigMatch, 10, 128)
        .Option("N", "longest contiguous match to a non-target still allowed"),
    Field(SC::MaxSimilarity, "max-similarity", K::Integer, &S::iMaxSimilarity, 20, 99)
        .Option("PCT", "maximum similarity to non-target sequences (%)"),
    Field(SC::MinFreeEnergy, "min-free-energy", K::Real, &S::dMinFreeEnergy, -1000.0, 0.0)
        .Option("KCAL", "minimum free energy with non-targets (kcal/mol)"),
    Field(SC::SelfBinding, "self-binding", K::Integer, &S::iSelfBinding, 5, 20)
        .Option("N", "contiguous match for self binding (bases)"),
    Field(SC::MaxSingleBase, "max-single-base", K::Unsigned, &S::uMaxSingleBase, 0, 100)
        .Option("PCT", "maximum % of a single base"),
    Field(SC::GcMin, "gc-min", K::Unsigned, &S::uGcMin, 0, 100).Option("PCT", "lowest % of GC content"),
    Field(SC::GcMax, "gc-max", K::Unsigned, &S::uGcMax, 0, 100).Option("PCT", "highest % of GC content"),
    Field(SC::Within3PrimeNtRadio, "three-prime-radio", K::Radio, &S::i3PrimeRadio, 0, 1),
    Field(SC::Within3PrimeNt, "within-3prime-nt", K::Integer, &S::iWithin3PrimeNt, 1, 100000)
        .Option("N", "probes within N nucleotides of the target's 3' end").With(SC::Within3PrimeNtRadio, 0),
    Field(SC::Within3PrimePercent, "within-3prime-percent", K::Integer, &S::iWithin3PrimePercent, 1, 100)
        .Option("PCT", "probes within N % of the target length from its 3' end").With(SC::Within3PrimeNtRadio, 1),
    Field(SC::TmBestRadio, "tm-radio", K::Radio, &S::iTmRadio, 0, 1),
    Field(SC::TmRange, "tm-range", K::Real, &S::dTmRange, 0.0, 100.0)
        .Option("DEG", "keep the best Tm window of this width (degrees C)").With(SC::TmBestRadio, 0),
    Field(SC::TmFrom, "tm-from", K::Real, &S::dTmFrom)
        .Option("DEG", "keep probes with Tm from this value ...").With(SC::TmBestRadio, 1),
    Field(SC::TmTo, "tm-to", K::Real, &S::dTmTo).Option("DEG", "... up to this value").With(SC::TmBestRadio, 1),
    Field(SC::MaxProbesPerTarget, "probes-per-target", K::Unsigned, &S::uMaxProbesPerTarget, 1, 1000000)
        .Option("N", "maximum number of probes per target"),
    Field(SC::MaxProbeSimilarity, "max-probe-similarity", K::Unsigned, &S::uMaxProbeSimilarity, 0, 100)
        .Option("PCT", "maximum similarity (%) between probes for a target"),
    Field(SC::CombinedScoreRadio, "rank", K::Radio, &S::iRankingRadio, 0, 1)
        .Option("combined|sort", "pick probes by the combined score or by the sorting order").Choices("combined", "sort"),
};

// Boxes marked ShownFrom show values of the Settings dialog's keys and cannot be edited, so
// ControlToCorrect never picks them, though the rules still read their values.
constexpr FieldSpec<P> kScoreFields[] = {
    Field(PC::ScoreFair, "score-fair", K::Real, &P::dScoreFair, 0.0, 1.0).Option("S", "score of the Fair level"),
    Field(PC::ScoreGood, "score-good", K::Real, &P::dScoreGood, 0.0, 1.0).Option("S", "score of the Good level"),
    Field(PC::ScoreBest, "score-best", K::Real, &P::dScoreBest).ShownFrom(),
    Field(PC::ContigMatchFair, "contig-match-fair", K::Integer, &P::iContigMatchFair, 0, 128)
        .ShownFrom("max-contig-match"),
    Field(PC::ContigMatchGood, "contig-match-good", K::Integer, &P::iContigMatchGood, 0, 128)
        .Option("N", "contiguous match at the Good level"),
    Field(PC::ContigMatchBest, "contig-match-best", K::Integer, &P::iContigMatchBest, 0, 128)
        .Option("N", "contiguous match at the Best level"),
    Field(PC::SimilarityFair, "similarity-fair", K::Integer, &P::iSimilarityFair, 0, 100)
        .ShownFrom("max-similarity"),
    Field(PC::SimilarityGood, "similarity-good", K::Integer, &P::iSimilarityGood, 0, 100)
        .Option("PCT", "similarity (%) at the Good level"),
    Field(PC::SimilarityBest, "similarity-best", K::Integer, &P::iSimilarityBest, 0, 100)
        .Option("PCT", "similarity (%) at the Best level"),
    Field(PC::FreeEnergyFair, "free-energy-fair", K::Real, &P::dFreeEnergyFair).ShownFrom("min-free-energy"),
    Field(PC::FreeEnergyGood, "free-energy-good", K::Real, &P::dFreeEnergyGood)
        .Option("KCAL", "free energy at the Good level"),
    Field(PC::FreeEnergyBest, "free-energy-best", K::Real, &P::dFreeEnergyBest)
        .Option("KCAL", "free energy at the Best level (stored truncated to a whole number)"),
    Field(PC::DistanceFair, "distance-fair", K::Integer, &P::iDistanceFair, 0, 128)
        .ShownFrom("probe-length", "max-probe-similarity"),
    Field(PC::DistanceGood, "distance-good", K::Integer, &P::iDistanceGood, 0, INT_MAX)
        .Option("N", "distance between probes at the Good level"),
    Field(PC::DistanceBest, "distance-best", K::Integer, &P::iDistanceBest, 0, INT_MAX)
        .Option("N", "distance between probes at the Best level"),
    Field(PC::ContigMatchWeight, "weight-contig-match", K::Real, &P::dContigMatchWeight, 0.0, DBL_MAX)
        .Option("W", "weight of the contiguous-match score"),
    Field(PC::SimilarityWeight, "weight-similarity", K::Integer, &P::iSimilarityWeight, 0, INT_MAX)
        .Option("W", "weight of the similarity score"),
    Field(PC::FreeEnergyWeight, "weight-free-energy", K::Real, &P::dFreeEnergyWeight, 0.0, DBL_MAX)
        .Option("W", "weight of the free-energy score"),
    Field(PC::DistanceWeight, "weight-distance", K::Real, &P::dDistanceWeight, 0.0, DBL_MAX)
        .Option("W", "weight of the distance score"),
    Field(PC::AverageRadio, "combine", K::Radio, &P::iCombinationRadio, 0, 1)
        .Option("average|minimum", "combine the scores by weighted average or minimum").Choices("average", "minimum"),
};
// clang-format on

template <class Id>
constexpr RuleTerm<Id> Box(Id id) {
    // A control term: its value is read from the form when the rule is checked, and dValue stays
    // unused.
    return {id};
}
template <class Id>
constexpr RuleTerm<Id> Number(double d) {
    // A constant term with no control; ValueOf returns d itself.
    return {std::nullopt, d};
}

// A rule from its terms with the relation that follows each: Rule("a", t1, r1, t2, r2, t3).
template <class Id, class... Rest>
constexpr OrderRule<Id> Rule(const char* pszName, RuleTerm<Id> first, Rest... rest) {
    OrderRule<Id> rule{pszName};
    rule.aTerms[rule.nTerms++] = first;
    // A relation is stored at the index of the term before it, so with terms and relations
    // alternating, relation i sits between terms i and i + 1, as BrokenRule and ControlToCorrect
    // expect. Example: Rule("gc-range", Box(GcMin), kNotAbove, Box(GcMax)) gives terms GcMin and
    // GcMax, relation 0 NotAbove, and nTerms 2.
    auto add = [&rule](auto item) {
        if constexpr (std::is_same_v<decltype(item), Relation>)
            rule.aRelations[rule.nTerms - 1] = item;
        else
            rule.aTerms[rule.nTerms++] = item;
    };
    (add(rest), ...);
    return rule;
}

// Short names so the rule tables read as inequalities: a kBelow b means a < b, kNotAbove a <= b,
// kAbove a > b, kNotBelow a >= b.
constexpr Relation kBelow = Relation::Below, kNotAbove = Relation::NotAbove, kAbove = Relation::Above,
                   kNotBelow = Relation::NotBelow;

// The range boxes take part even when all sequences are chosen.
constexpr OrderRule<SC> kSettingsRules[] = {
    Rule("gc-range", Box(SC::GcMin), kNotAbove, Box(SC::GcMax)),
    Rule("sequence-range", Box(SC::SeqFrom), kNotAbove, Box(SC::SeqTo)),
};

// Contiguous match and similarity are better when smaller, free energy and distance when larger.
constexpr OrderRule<PC> kScoreRules[] = {
    Rule("score-levels", Number<PC>(0.0), kBelow, Box(PC::ScoreFair), kBelow, Box(PC::ScoreGood), kBelow,
         Box(PC::ScoreBest)),
    Rule("contig-match-levels", Box(PC::ContigMatchFair), kAbove, Box(PC::ContigMatchGood), kAbove,
         Box(PC::ContigMatchBest), kAbove, Number<PC>(0.0)),
    Rule("similarity-levels", Box(PC::SimilarityFair), kAbove, Box(PC::SimilarityGood), kAbove, Box(PC::SimilarityBest),
         kNotBelow, Number<PC>(0.0)),
    Rule("free-energy-levels", Box(PC::FreeEnergyFair), kBelow, Box(PC::FreeEnergyGood), kBelow,
         Box(PC::FreeEnergyBest)),
    Rule("distance-levels", Box(PC::DistanceFair), kBelow, Box(PC::DistanceGood), kBelow, Box(PC::DistanceBest)),
    Rule("free-energy-weight", Box(PC::FreeEnergyWeight), kNotBelow, Number<PC>(0.0)),
    Rule("contig-match-weight", Box(PC::ContigMatchWeight), kNotBelow, Number<PC>(0.0)),
    Rule("distance-weight", Box(PC::DistanceWeight), kNotBelow, Number<PC>(0.0)),
    Rule("similarity-weight", Box(PC::SimilarityWeight), kNotBelow, Number<PC>(0.0)),
};

// Read parses a control's text into the form, Check compares the stored value with the field's
// range, and ReadAndCheck does both, checking only if the read succeeded.
enum class Action { Read, Check, ReadAndCheck };
template <class Id>
struct Step {
    Id id;
    Action action;
};
constexpr Action R = Action::Read, C = Action::Check, RC = Action::ReadAndCheck;

// The order in which each dialog reads its controls and checks their ranges.
constexpr Step<SC> kSettingsOrder[] = {
    {SC::MaxContigMatch, RC},
    {SC::MaxSimilarity, RC},
    {SC::MinFreeEnergy, RC},
    {SC::SelfBinding, RC},
    {SC::ProbeLength, RC},
    {SC::SeqFrom, RC},
    {SC::SeqTo, RC},
    {SC::AllSequencesRadio, RC},
    {SC::GcMin, RC},
    {SC::GcMax, RC},
    {SC::MaxSingleBase, RC},
    {SC::TmTo, R},
    {SC::TmFrom, R},
    {SC::TmRange, RC},
    {SC::TmBestRadio, RC},
    {SC::MaxProbesPerTarget, RC},
    {SC::MaxProbeSimilarity, RC},
    {SC::CombinedScoreRadio, RC},
    {SC::Within3PrimeNtRadio, RC},
    {SC::Within3PrimeNt, R},
    {SC::Within3PrimePercent, R},
    {SC::Within3PrimePercent, C},
    {SC::Within3PrimeNt, C},
};
// Nearly all score texts are read before the checks, so a range error is reported only once every
// text before it parses. ScoreBest is read last and stays unread if any check fails. The
// free-energy levels have no range and are never checked, and ScoreGood's range is checked only
// after the weights.
constexpr Step<PC> kScoreOrder[] = {
    {PC::ScoreFair, RC},       {PC::ScoreGood, R},         {PC::ContigMatchFair, R},  {PC::ContigMatchGood, R},
    {PC::ContigMatchBest, R},  {PC::SimilarityFair, R},    {PC::SimilarityGood, R},   {PC::SimilarityBest, R},
    {PC::SimilarityWeight, R}, {PC::FreeEnergyFair, R},    {PC::FreeEnergyGood, R},   {PC::FreeEnergyBest, R},
    {PC::FreeEnergyWeight, R}, {PC::ContigMatchWeight, R}, {PC::DistanceFair, R},     {PC::DistanceGood, R},
    {PC::DistanceBest, R},     {PC::DistanceWeight, R},    {PC::ContigMatchFair, C},  {PC::ContigMatchGood, C},
    {PC::ContigMatchBest, C},  {PC::SimilarityFair, C},    {PC::SimilarityGood, C},   {PC::SimilarityBest, C},
    {PC::DistanceFair, C},     {PC::AverageRadio, RC},     {PC::DistanceGood, C},     {PC::DistanceBest, C},
    {PC::DistanceWeight, C},   {PC::FreeEnergyWeight, C},  {PC::SimilarityWeight, C}, {PC::ContigMatchWeight, C},
    {PC::ScoreGood, C},        {PC::ScoreBest, R},
};

// Strips the C-locale blanks from both ends, and text of blanks only gives an empty view. Example:
// " 12\t" has iFirst 1 and last non-blank 2, so the length is 2 and the result is "12".
std::string_view Trim(std::string_view str) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t iFirst = str.find_first_not_of(kBlanks);
    if (iFirst == std::string_view::npos) return {};
    return str.substr(iFirst, str.find_last_not_of(kBlanks) - iFirst + 1);
}

// The whole trimmed text as one number; a '+' sign is allowed where '-' is.
template <class T>
std::optional<T> ParseNumber(std::string_view strText) {
    std::string_view str = Trim(strText);
    // Drops one leading '+' so the parsers see "+5" as "5"; "+-5", "++5" and a lone "+" are passed
    // on unchanged for the parser to judge.
    if (str.size() > 1 && str[0] == '+' && str[1] != '-' && str[1] != '+') str.remove_prefix(1);
    if constexpr (std::is_same_v<T, double>) {
        const NumberRead<double> read = RealFromText(str);
        return read ? std::optional<T>(read.value) : std::nullopt;
    } else {
        // IntegerFromText gets T's own limits (0 to UINT_MAX for unsigned) and returns a long
        // long, which is cast back to T.
        const NumberRead<long long> read =
            IntegerFromText(str, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return read ? std::optional<T>(static_cast<T>(read.value)) : std::nullopt;
    }
}

// Radio and Unsigned fields share the integer wording with Integer fields.
std::string KindWords(FieldKind kind) { return kind == FieldKind::Real ? "a number" : "an integer"; }

// Example: Real with bounds 0.0 and 1.0 gives "Please enter a number between 0 and 1."
std::string RangePrompt(FieldKind kind, double dMin, double dMax) {
    return "Please enter " + KindWords(kind) + " between " + FormatBound(kind, dMin) + " and " +
           FormatBound(kind, dMax) + ".";
}

// Radio fields fall to the default and ask for an integer, since their text is the radio index.
std::string ParsePrompt(FieldKind kind) {
    switch (kind) {
        case FieldKind::Unsigned: return "Please enter a positive integer.";
        case FieldKind::Real: return "Please enter a number.";
        default: return "Please enter an integer.";
    }
}

// Chooses the parser by the member's C++ type, not by FieldKind: a Radio field stored in an int is
// parsed as an integer, and unsigned members reject a '-' sign.
template <class T>
std::optional<T> Parse(std::string_view strText) {
    if constexpr (std::is_same_v<T, int>)
        return ParseInteger(strText);
    else if constexpr (std::is_same_v<T, unsigned>)
        return ParseUnsigned(strText);
    else
        return ParseReal(strText);
}

template <class Form>
using ErrorOf = FieldError<typename Form::ControlId>;
template <class Form>
using TextsFor = ControlTexts<typename Form::ControlId>;

// Single-field errors carry the control and its option key; rule errors leave the key empty.
template <class Form>
ErrorOf<Form> ErrorAt(const FieldSpec<Form>& field, std::string strMessage) {
    return {field.id, field.pszKey, std::move(strMessage)};
}

template <class Form>
std::optional<ErrorOf<Form>> ReadField(const FieldSpec<Form>& field, const TextsFor<Form>& texts, Form& form) {
    // A control missing from texts reads as empty text, which goes to the parser like any other
    // text.
    const auto it = texts.find(field.id);
    const std::string_view strText = it == texts.end() ? std::string_view() : std::string_view(it->second);
    return std::visit(
        [&](auto pValue) -> std::optional<ErrorOf<Form>> {
            using T = std::remove_reference_t<decltype(form.*pValue)>;
            // On a parse failure the member keeps its previous value; on success it is overwritten
            // before any range check, so an out-of-range value stays in the form.
            const std::optional<T> value = Parse<T>(strText);
            if (!value) return ErrorAt(field, ParsePrompt(field.kind));
            form.*pValue = *value;
            return std::nullopt;
        },
        field.value);
}

template <class Form>
std::optional<ErrorOf<Form>> CheckField(const FieldSpec<Form>& field, const Form& form) {
    // int and unsigned values convert to double exactly, so one comparison serves every kind;
    // bounds are inclusive, e.g. a probe length of 128 passes and 129 fails.
    const double d = std::visit([&](auto pValue) { return static_cast<double>(form.*pValue); }, field.value);
    if (!field.bRangeChecked || (d >= field.dMin && d <= field.dMax)) return std::nullopt;
    return ErrorAt(field, RangePrompt(field.kind, field.dMin, field.dMax));
}

template <class Form>
std::optional<ErrorOf<Form>> ReadInOrder(std::span<const Step<typename Form::ControlId>> order,
                                         const TextsFor<Form>& texts, Form& form) {
    // A control may appear in two steps, read in one and checked in a later one; the first error
    // in step order wins, and FieldOf aborts on a control without a field.
    for (const auto& step : order) {
        const FieldSpec<Form>& field = FieldOf<Form>(step.id);
        std::optional<ErrorOf<Form>> error;
        // A Check step skips the read, a Read step skips the check, and a failed read skips the
        // check of the same step.
        if (step.action != Action::Check) error = ReadField(field, texts, form);
        if (!error && step.action != Action::Read) error = CheckField(field, form);
        if (error) return error;
    }
    return std::nullopt;
}

template <class Form>
TextsFor<Form> Texts(const Form& form) {
    // Keyed by control, so the two range boxes that share the key "sequences" still get separate
    // texts.
    TextsFor<Form> texts;
    for (const FieldSpec<Form>& field : FieldsOf<Form>()) {
        texts[field.id] = std::visit(
            [&](auto pValue) {
                const auto value = form.*pValue;
                // Reals go through FormatReal's 15 significant digits, and int and unsigned values
                // through std::to_string.
                if constexpr (std::is_same_v<decltype(value), const double>)
                    return FormatReal(value);
                else
                    return std::to_string(value);
            },
            field.value);
    }
    return texts;
}

// A rule term's value: the constant for a number term, otherwise the named control's member as
// double, read from the form without any range check.
template <class Form>
double ValueOf(const RuleTerm<typename Form::ControlId>& term, const Form& form) {
    if (!term.control) return term.dValue;
    return std::visit([&](auto pValue) { return static_cast<double>(form.*pValue); },
                      FieldOf<Form>(*term.control).value);
}

// A relation value outside the four cases counts as broken.
bool Holds(double a, Relation relation, double b) {
    switch (relation) {
        case Relation::Below: return a < b;
        case Relation::NotAbove: return a <= b;
        case Relation::Above: return a > b;
        case Relation::NotBelow: return a >= b;
    }
    return false;
}

// The control to correct for a broken relation: the first of its two terms that the user can edit.
template <class Form>
std::optional<typename Form::ControlId> ControlToCorrect(const OrderRule<typename Form::ControlId>& rule,
                                                         std::size_t iRelation) {
    // Tries the term before the relation, then the one after, skipping constants and shown-only
    // boxes. Example: score-levels relation 2 (ScoreGood < ScoreBest) gives ScoreGood, since
    // ScoreBest is shown only, and relation 0 (0 < ScoreFair) gives ScoreFair. Returns none when
    // neither term is editable.
    for (std::size_t i : {iRelation, iRelation + 1}) {
        const auto& control = rule.aTerms[i].control;
        if (control && !FieldOf<Form>(*control).bShownOnly) return control;
    }
    return std::nullopt;
}

// The first relation across controls that the form breaks, with the dialog's message.
template <class Form>
std::optional<ErrorOf<Form>> BrokenRule(const Form& form, const char* pszMessage) {
    // Rules are tried in table order and, within a rule, from the first relation on, so
    // contig-match's Fair > Good is reported before Good > Best. The error points into the static
    // rule table with the broken relation's index.
    for (const auto& rule : RulesOf<Form>())
        for (std::size_t i = 0; i + 1 < rule.nTerms; ++i)
            if (!Holds(ValueOf(rule.aTerms[i], form), rule.aRelations[i], ValueOf(rule.aTerms[i + 1], form)))
                return ErrorOf<Form>{ControlToCorrect<Form>(rule, i), "", pszMessage, &rule, i};
    return std::nullopt;
}

template <class Form>
Form FormOf(const DesignParameters& params) {
    // The Score form is built from the Settings form, not from params directly.
    const SettingsForm settings = MakeSettingsForm(params);
    if constexpr (std::is_same_v<Form, SettingsForm>)
        return settings;
    else
        return MakeScoreForm(settings);
}

// The parameter that a box out of range shows: the first whose default brings the box back.
template <class Form>
const ParameterField* OutOfRange(const DesignParameters& params) {
    const Form form = FormOf<Form>(params);
    // Boxes are tried in table order. For a box out of range, each parameter in turn is reset to
    // its default on a copy, and the first parameter whose reset brings that box into range is
    // returned. If no single reset helps, the next failing box is tried.
    for (const FieldSpec<Form>& box : FieldsOf<Form>()) {
        // CheckField gives no error for a box in range, so only failing boxes go on.
        if (!CheckField(box, form)) continue;
        for (const ParameterField& field : ParameterFields()) {
            DesignParameters changed = params;
            // The copy takes this one member from a default-constructed DesignParameters, whatever
            // the member's type.
            std::visit([&](auto pMember) { changed.*pMember = DesignParameters{}.*pMember; }, field.member);
            if (!CheckField(box, FormOf<Form>(changed))) return &field;
        }
    }
    return nullptr;
}

// The parameters as the dialogs store them again after showing them.
DesignParameters ShownAndStored(const DesignParameters& params) {
    SettingsForm settings = MakeSettingsForm(params);
    // The Score form is applied back into the Settings form before that is stored, and storing
    // starts from defaults, so a parameter no box shows comes back as its default.
    ApplyScoreForm(MakeScoreForm(settings), settings);
    DesignParameters stored;
    ApplySettingsForm(settings, stored);
    return stored;
}

}  // namespace

const ParameterField* ParameterOutsideSettings(const DesignParameters& params) {
    const std::span<const ParameterField> vFields = ParameterFields();
    // A sort order outside kSortOrders is reported first, as the iSortOrder field, before any form
    // is built from params.
    if (params.iSortOrder < 0 || params.iSortOrder >= static_cast<int>(kSortOrders.size()))
        return &*std::find_if(vFields.begin(), vFields.end(), [](const ParameterField& field) {
            return field.member == decltype(field.member)(&DesignParameters::iSortOrder);
        });
    // Range failures come before round-trip differences, and Settings boxes before Score boxes.
    if (const ParameterField* pField = OutOfRange<SettingsForm>(params)) return pField;
    if (const ParameterField* pField = OutOfRange<ScoreForm>(params)) return pField;
    const DesignParameters stored = ShownAndStored(params);
    for (const ParameterField& field : vFields) {
        // Each parameter is compared with ==, so any value the forms do not give back exactly,
        // including a hidden one not at its default, is reported.
        const bool bSame = std::visit([&](auto pMember) { return stored.*pMember == params.*pMember; }, field.member);
        if (!bSame) return &field;
    }
    return nullptr;
}

// Spans over the constexpr tables, which live for the whole program, so references from FieldOf
// and an error's pRule stay valid.
std::span<const FieldSpec<SettingsForm>> SettingsFields() { return kSettingsFields; }
std::span<const FieldSpec<ScoreForm>> ScoreFields() { return kScoreFields; }
std::span<const OrderRule<SettingsControl>> SettingsRules() { return kSettingsRules; }
std::span<const OrderRule<ScoreControl>> ScoreRules() { return kScoreRules; }

SettingsTexts TextsOf(const SettingsForm& form) { return Texts(form); }
ScoreTexts TextsOf(const ScoreForm& form) { return Texts(form); }

std::optional<SettingsError> ReadTexts(const SettingsTexts& texts, SettingsForm& form) {
    return ReadInOrder<SettingsForm>(kSettingsOrder, texts, form);
}

std::optional<ScoreError> ReadTexts(const ScoreTexts& texts, ScoreForm& form) {
    return ReadInOrder<ScoreForm>(kScoreOrder, texts, form);
}

std::optional<SettingsError> AcceptTexts(const SettingsTexts& texts, SettingsForm& form) {
    if (auto error = ReadTexts(texts, form)) return error;
    if (auto error = BrokenRule(form, "Invalid settings. Please change values or press Cancel")) return error;
    // The grouping is checked only once every box parses and every rule holds; a missing group
    // file points at the file box, and any other fault at the header-groups radio.
    if (const std::optional<GroupingFault> fault = GroupingFaultOf(form.grouping)) {
        const SettingsControl toCorrect =
            *fault == GroupingFault::NoGroupFile ? SettingsControl::GroupFile : SettingsControl::HeaderGroupsRadio;
        return SettingsError{toCorrect, "", GroupingFaultMessage(*fault)};
    }
    // Radio index 1 means ranking by the sorting order, so only then is iSortOrder taken from the
    // list items; otherwise it is left as it was.
    if (form.iRankingRadio == 1) form.iSortOrder = SortOrderFromItems(form.aSortItems);
    return std::nullopt;
}

std::optional<ScoreError> AcceptTexts(const ScoreTexts& texts, ScoreForm& form) {
    if (auto error = ReadTexts(texts, form)) return error;
    // The rules hold for the values a design runs with: the free energy's Best level as stored.
    return BrokenRule(StoredScoreForm(form), "Invalid settings. Please change values or press Cancel.");
}

std::optional<int> ParseInteger(std::string_view strText) { return ParseNumber<int>(strText); }

std::optional<unsigned> ParseUnsigned(std::string_view strText) {
    // A leading '-' is rejected here, even in "-0", before the integer parser sees it.
    if (Trim(strText).starts_with('-')) return std::nullopt;
    return ParseNumber<unsigned>(strText);
}

std::optional<double> ParseReal(std::string_view strText) { return ParseNumber<double>(strText); }

// Fifteen digits hide the binary noise of a typed decimal (0.1 + 0.2 shows as 0.3).
std::string FormatReal(double d) { return FormatSignificant(d, 15); }

// Integer bounds are truncated to whole numbers, e.g. INT_MAX gives "2147483647"; real bounds use
// FormatReal.
std::string FormatBound(FieldKind kind, double d) {
    return kind == FieldKind::Real ? FormatReal(d) : std::to_string(static_cast<long long>(d));
}

template <class Form>
std::string WholePrompt(const FieldSpec<Form>& field) {
    // A Real field whose dMax is DBL_MAX reads "of at least" its minimum, while an Integer field
    // bounded by INT_MAX still gets "between 0 and 2147483647".
    if (!field.bRangeChecked) return ParsePrompt(field.kind);
    if (field.HasUpperBound()) return RangePrompt(field.kind, field.dMin, field.dMax);
    return "Please enter " + KindWords(field.kind) + " of at least " + FormatBound(field.kind, field.dMin) + ".";
}

// Explicit instantiations for both forms, since the header only declares the template and it is
// defined here.
template std::string WholePrompt<SettingsForm>(const FieldSpec<SettingsForm>&);
template std::string WholePrompt<ScoreForm>(const FieldSpec<ScoreForm>&);

}  // namespace kestrel
