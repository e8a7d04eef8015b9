#include "settings/parameter_validation.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace kestrel {
namespace {

template <class Form, class T>
constexpr FieldSpec<Form> Field(int iId, const char* pszKey, FieldKind kind, T Form::*pValue) {
    return {iId, pszKey, kind, pValue, false, 0.0, 0.0};
}
template <class Form, class T>
constexpr FieldSpec<Form> Field(int iId, const char* pszKey, FieldKind kind, T Form::*pValue, double dMin,
                                double dMax) {
    return {iId, pszKey, kind, pValue, true, dMin, dMax};
}

using K = FieldKind;
using S = SettingsForm;
using P = ScoreForm;

constexpr FieldSpec<S> kSettingsFields[] = {
    Field(1010, "probe-length", K::Integer, &S::iProbeLength, 8, 128),
    Field(1011, "sequence-radio", K::Radio, &S::iSequenceRadio, 0, 1),
    Field(1013, "seq-from", K::Unsigned, &S::uSeqFrom),
    Field(1014, "seq-to", K::Unsigned, &S::uSeqTo),
    Field(1003, "max-contig-match", K::Integer, &S::iMaxContigMatch, 10, 128),
    Field(1002, "max-similarity", K::Integer, &S::iMaxSimilarity, 20, 99),
    Field(1009, "min-free-energy", K::Real, &S::dMinFreeEnergy, -1000.0, 0.0),
    Field(1008, "self-binding", K::Integer, &S::iSelfBinding, 5, 20),
    Field(1017, "max-single-base", K::Unsigned, &S::uMaxSingleBase, 0, 100),
    Field(1015, "gc-min", K::Unsigned, &S::uGcMin, 0, 100),
    Field(1016, "gc-max", K::Unsigned, &S::uGcMax, 0, 100),
    Field(1038, "three-prime-radio", K::Radio, &S::i3PrimeRadio, 0, 1),
    Field(1036, "within-3prime-nt", K::Integer, &S::iWithin3PrimeNt, 1, 100000),
    Field(1037, "within-3prime-percent", K::Integer, &S::iWithin3PrimePercent, 1, 100),
    Field(1023, "tm-radio", K::Radio, &S::iTmRadio, 0, 1),
    Field(1025, "tm-range", K::Real, &S::dTmRange, 0.0, 100.0),
    Field(1021, "tm-from", K::Real, &S::dTmFrom),
    Field(1022, "tm-to", K::Real, &S::dTmTo),
    Field(1026, "max-probes-per-target", K::Unsigned, &S::uMaxProbesPerTarget, 1, 1000000),
    Field(1034, "max-probe-similarity", K::Unsigned, &S::uMaxProbeSimilarity, 0, 100),
    Field(1041, "ranking-radio", K::Radio, &S::iRankingRadio, 0, 1),
};

constexpr FieldSpec<P> kScoreFields[] = {
    Field(1036, "score-fair", K::Real, &P::dScoreFair, 0.0, 1.0),
    Field(1037, "score-good", K::Real, &P::dScoreGood, 0.0, 1.0),
    Field(1040, "score-best", K::Real, &P::dScoreBest),
    Field(1003, "contig-match-fair", K::Integer, &P::iContigMatchFair, 0, 128),
    Field(1004, "contig-match-good", K::Integer, &P::iContigMatchGood, 0, 128),
    Field(1006, "contig-match-best", K::Integer, &P::iContigMatchBest, 0, 128),
    Field(1018, "contig-match-weight", K::Real, &P::dContigMatchWeight, 0.0, DBL_MAX),
    Field(1002, "similarity-fair", K::Integer, &P::iSimilarityFair, 0, 100),
    Field(1005, "similarity-good", K::Integer, &P::iSimilarityGood, 0, 100),
    Field(1007, "similarity-best", K::Integer, &P::iSimilarityBest, 0, 100),
    Field(1019, "similarity-weight", K::Integer, &P::iSimilarityWeight, 0, INT_MAX),
    Field(1009, "free-energy-fair", K::Real, &P::dFreeEnergyFair),
    Field(1010, "free-energy-good", K::Real, &P::dFreeEnergyGood),
    Field(1011, "free-energy-best", K::Real, &P::dFreeEnergyBest),
    Field(1020, "free-energy-weight", K::Real, &P::dFreeEnergyWeight, 0.0, DBL_MAX),
    Field(1012, "distance-fair", K::Integer, &P::iDistanceFair, 0, 128),
    Field(1013, "distance-good", K::Integer, &P::iDistanceGood, 0, INT_MAX),
    Field(1014, "distance-best", K::Integer, &P::iDistanceBest, 0, INT_MAX),
    Field(1021, "distance-weight", K::Real, &P::dDistanceWeight, 0.0, DBL_MAX),
    Field(1038, "combination-radio", K::Radio, &P::iCombinationRadio, 0, 1),
};

enum class Action { Read, Check, ReadAndCheck };
struct Step {
    int iControlId;
    Action action;
};
constexpr Action R = Action::Read, C = Action::Check, RC = Action::ReadAndCheck;

// The order in which each dialog reads its controls and checks their ranges.
constexpr Step kSettingsOrder[] = {
    {1003, RC}, {1002, RC}, {1009, RC}, {1008, RC}, {1010, RC}, {1013, R},  {1014, R},  {1011, RC},
    {1015, RC}, {1016, RC}, {1017, RC}, {1022, R},  {1021, R},  {1025, RC}, {1023, RC}, {1026, RC},
    {1034, RC}, {1041, RC}, {1038, RC}, {1036, R},  {1037, R},  {1037, C},  {1036, C},
};
constexpr Step kScoreOrder[] = {
    {1036, RC}, {1037, R}, {1003, R}, {1004, R}, {1006, R}, {1002, R}, {1005, R}, {1007, R},  {1019, R},
    {1009, R},  {1010, R}, {1011, R}, {1020, R}, {1018, R}, {1012, R}, {1013, R}, {1014, R},  {1021, R},
    {1003, C},  {1004, C}, {1006, C}, {1002, C}, {1005, C}, {1007, C}, {1012, C}, {1038, RC}, {1013, C},
    {1014, C},  {1021, C}, {1020, C}, {1019, C}, {1018, C}, {1037, C}, {1040, R},
};

std::string_view Trim(std::string_view str) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t iFirst = str.find_first_not_of(kBlanks);
    if (iFirst == std::string_view::npos) return {};
    return str.substr(iFirst, str.find_last_not_of(kBlanks) - iFirst + 1);
}

// The whole trimmed text as one number; a '+' sign is allowed where '-' is.
template <class T, class... Format>
std::optional<T> ParseNumber(std::string_view strText, Format... format) {
    std::string_view str = Trim(strText);
    if (str.size() > 1 && str[0] == '+' && str[1] != '-' && str[1] != '+') str.remove_prefix(1);
    T value{};
    const auto [pEnd, error] = std::from_chars(str.data(), str.data() + str.size(), value, format...);
    if (error != std::errc() || pEnd != str.data() + str.size() || str.empty()) return std::nullopt;
    return value;
}

std::string FormatBound(FieldKind kind, double d) {
    return kind == FieldKind::Real ? FormatReal(d) : std::to_string(static_cast<long long>(d));
}

std::string RangePrompt(FieldKind kind, double dMin, double dMax) {
    const char* pszWhat = kind == FieldKind::Real ? "a number" : "an integer";
    return std::string("Please enter ") + pszWhat + " between " + FormatBound(kind, dMin) + " and " +
           FormatBound(kind, dMax) + ".";
}

std::string ParsePrompt(FieldKind kind) {
    switch (kind) {
        case FieldKind::Unsigned: return "Please enter a positive integer.";
        case FieldKind::Real: return "Please enter a number.";
        default: return "Please enter an integer.";
    }
}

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
const FieldSpec<Form>& FindField(std::span<const FieldSpec<Form>> fields, int iControlId) {
    for (const FieldSpec<Form>& field : fields)
        if (field.iControlId == iControlId) return field;
    std::abort();  // every step names a control of its own table
}

template <class Form>
FieldError ErrorAt(const FieldSpec<Form>& field, std::string strMessage) {
    return {field.iControlId, field.pszKey, std::move(strMessage)};
}

template <class Form>
std::optional<FieldError> ReadField(const FieldSpec<Form>& field, const ControlTexts& texts, Form& form) {
    const auto it = texts.find(field.iControlId);
    const std::string_view strText = it == texts.end() ? std::string_view() : std::string_view(it->second);
    return std::visit(
        [&](auto pValue) -> std::optional<FieldError> {
            using T = std::remove_reference_t<decltype(form.*pValue)>;
            const std::optional<T> value = Parse<T>(strText);
            if (!value) return ErrorAt(field, ParsePrompt(field.kind));
            form.*pValue = *value;
            return std::nullopt;
        },
        field.value);
}

template <class Form>
std::optional<FieldError> CheckField(const FieldSpec<Form>& field, const Form& form) {
    const double d = std::visit([&](auto pValue) { return static_cast<double>(form.*pValue); }, field.value);
    if (!field.bRangeChecked || (d >= field.dMin && d <= field.dMax)) return std::nullopt;
    return ErrorAt(field, RangePrompt(field.kind, field.dMin, field.dMax));
}

template <class Form>
std::optional<FieldError> ReadTexts(std::span<const FieldSpec<Form>> fields, std::span<const Step> order,
                                    const ControlTexts& texts, Form& form) {
    for (const Step& step : order) {
        const FieldSpec<Form>& field = FindField(fields, step.iControlId);
        std::optional<FieldError> error;
        if (step.action != Action::Check) error = ReadField(field, texts, form);
        if (!error && step.action != Action::Read) error = CheckField(field, form);
        if (error) return error;
    }
    return std::nullopt;
}

template <class Form>
ControlTexts Texts(std::span<const FieldSpec<Form>> fields, const Form& form) {
    ControlTexts texts;
    for (const FieldSpec<Form>& field : fields) {
        texts[field.iControlId] = std::visit(
            [&](auto pValue) {
                const auto value = form.*pValue;
                if constexpr (std::is_same_v<decltype(value), const double>)
                    return FormatReal(value);
                else
                    return std::to_string(value);
            },
            field.value);
    }
    return texts;
}

bool ScoreRulesHold(const ScoreForm& f) {
    return 0.0 < f.dScoreFair && f.dScoreFair < f.dScoreGood && f.dScoreGood < f.dScoreBest &&
           f.iContigMatchFair > f.iContigMatchGood && f.iContigMatchGood > f.iContigMatchBest &&
           f.iContigMatchBest > 0 && f.iSimilarityFair > f.iSimilarityGood && f.iSimilarityGood > f.iSimilarityBest &&
           f.iSimilarityBest >= 0 && f.dFreeEnergyFair < f.dFreeEnergyGood && f.dFreeEnergyGood < f.dFreeEnergyBest &&
           f.iDistanceFair < f.iDistanceGood && f.iDistanceGood < f.iDistanceBest && f.dFreeEnergyWeight >= 0.0 &&
           f.dContigMatchWeight >= 0.0 && f.dDistanceWeight >= 0.0 && f.iSimilarityWeight >= 0;
}

}  // namespace

std::span<const FieldSpec<SettingsForm>> SettingsFields() { return kSettingsFields; }
std::span<const FieldSpec<ScoreForm>> ScoreFields() { return kScoreFields; }

ControlTexts SettingsTexts(const SettingsForm& form) { return Texts(SettingsFields(), form); }
ControlTexts ScoreTexts(const ScoreForm& form) { return Texts(ScoreFields(), form); }

std::optional<FieldError> ReadSettingsTexts(const ControlTexts& texts, SettingsForm& form) {
    return ReadTexts<SettingsForm>(SettingsFields(), kSettingsOrder, texts, form);
}

std::optional<FieldError> ReadScoreTexts(const ControlTexts& texts, ScoreForm& form) {
    return ReadTexts<ScoreForm>(ScoreFields(), kScoreOrder, texts, form);
}

std::optional<FieldError> AcceptSettingsTexts(const ControlTexts& texts, SettingsForm& form) {
    if (auto error = ReadSettingsTexts(texts, form)) return error;
    if (form.uGcMax < form.uGcMin || form.uSeqTo < form.uSeqFrom)
        return FieldError{0, "", "Invalid settings. Please change values or press Cancel"};
    if (form.iRankingRadio == 1) form.iSortOrder = SortOrderFromItems(form.aSortItems);
    return std::nullopt;
}

std::optional<FieldError> AcceptScoreTexts(const ControlTexts& texts, ScoreForm& form) {
    if (auto error = ReadScoreTexts(texts, form)) return error;
    if (!ScoreRulesHold(form)) return FieldError{0, "", "Invalid settings. Please change values or press Cancel."};
    return std::nullopt;
}

std::optional<int> ParseInteger(std::string_view strText) { return ParseNumber<int>(strText); }

std::optional<unsigned> ParseUnsigned(std::string_view strText) {
    if (Trim(strText).starts_with('-')) return std::nullopt;
    return ParseNumber<unsigned>(strText);
}

std::optional<double> ParseReal(std::string_view strText) {
    const std::optional<double> value = ParseNumber<double>(strText, std::chars_format::general);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// "%.15g" of the C locale, whatever locale the program runs under: the texts read back with a point.
std::string FormatReal(double d) {
    char szText[32];
    const auto result = std::to_chars(szText, szText + sizeof szText, d, std::chars_format::general, 15);
    return std::string(szText, result.ptr);
}

}  // namespace kestrel
