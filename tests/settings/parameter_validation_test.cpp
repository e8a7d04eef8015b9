/*
 * Checks how the texts typed into the Settings and Probe Score dialogs are parsed, range-checked
 * and cross-checked before they are stored. A form is turned into per-control texts with TextsOf,
 * and a test edits a few of them with With. ReadTexts parses them back into the form and stops at
 * the first failure, keeping what it read before. AcceptTexts adds the rules that tie controls
 * together, such as ordered bounds and grouping choices. Errors name the control to correct, a
 * message, and for cross-control rules the rule. ParameterOutsideSettings is checked against
 * everything the dialogs can store, so it names only parameters that no typed value produces.
 */
#include "settings/parameter_validation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "model/number_text.h"
#include "settings/grouping_rules.h"
#include "settings/parameter_options.h"

namespace kestrel {
namespace {

using S = SettingsControl;
using P = ScoreControl;

// The cases cover optional blanks around a number and a leading plus. ParseUnsigned rejects any
// minus sign, even on zero. Only ParseReal accepts a fraction or exponent, and it rejects inf,
// nan, hex and values beyond double range such as 1e400. 2147483648 exceeds int but fits unsigned,
// while 4294967296 fits only the real parser.
TEST(ParseControlText, AcceptsTheNumberAloneWithBlanksAround) {
    struct Case {
        const char* pszText;
        std::optional<int> integer;
        std::optional<unsigned> positive;
        std::optional<double> real;
    };
    const Case cases[] = {
        {"12", 12, 12u, 12.0},
        {" \t12\r\n", 12, 12u, 12.0},
        {"+12", 12, 12u, 12.0},
        {"-5", -5, std::nullopt, -5.0},
        {"-0", 0, std::nullopt, -0.0},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt, std::nullopt},
        {"+-3", std::nullopt, std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt, 1.5},
        {".5", std::nullopt, std::nullopt, 0.5},
        {"1e3", std::nullopt, std::nullopt, 1000.0},
        {"12a", std::nullopt, std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt, std::nullopt},
        {"2147483647", 2147483647, 2147483647u, 2147483647.0},
        {"2147483648", std::nullopt, 2147483648u, 2147483648.0},
        {"4294967296", std::nullopt, std::nullopt, 4294967296.0},
        {"1e400", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Quoting the text makes the empty and blank cases visible in a failure.
        SCOPED_TRACE(std::string("\"") + c.pszText + "\"");
        EXPECT_EQ(ParseInteger(c.pszText), c.integer);
        EXPECT_EQ(ParseUnsigned(c.pszText), c.positive);
        EXPECT_EQ(ParseReal(c.pszText), c.real);
    }
}

TEST(FormatReal, ShortestFormUpToFifteenDigits) {
    EXPECT_EQ(FormatReal(-30.0), "-30");
    EXPECT_EQ(FormatReal(0.5), "0.5");
    // 0.1 + 0.2 is 0.30000000000000004, but fifteen significant digits round it to 0.3.
    EXPECT_EQ(FormatReal(0.1 + 0.2), "0.3");
    // DBL_MAX is cut to fifteen digits. The same text appears as the upper bound in the weight
    // messages below.
    EXPECT_EQ(FormatReal(DBL_MAX), "1.79769313486232e+308");
}

TEST(SettingsTexts, FreshDocumentShowsTheDefaultsAndReadsBackUnchanged) {
    const SettingsForm form = MakeSettingsForm(DesignParameters{});
    const SettingsTexts texts = TextsOf(form);
    const SettingsTexts expected = {
        {S::ProbeLength, "50"},
        {S::AllSequencesRadio, "0"},
        {S::SeqFrom, "0"},
        {S::SeqTo, "0"},
        {S::MaxContigMatch, "15"},
        {S::MaxSimilarity, "85"},
        {S::MinFreeEnergy, "-30"},
        {S::SelfBinding, "8"},
        {S::MaxSingleBase, "50"},
        {S::GcMin, "20"},
        {S::GcMax, "80"},
        {S::Within3PrimeNtRadio, "1"},
        {S::Within3PrimeNt, "100"},
        {S::Within3PrimePercent, "100"},
        {S::TmBestRadio, "0"},
        {S::TmRange, "10"},
        {S::TmFrom, "85"},
        {S::TmTo, "95"},
        {S::MaxProbesPerTarget, "20"},
        {S::MaxProbeSimilarity, "85"},
        {S::CombinedScoreRadio, "0"},
    };
    EXPECT_EQ(texts, expected);

    // A default-constructed form is used so that every value must come from the texts. Reading and
    // formatting again must reproduce them exactly.
    SettingsForm back;
    EXPECT_EQ(ReadTexts(texts, back), std::nullopt);
    EXPECT_EQ(TextsOf(back), texts);
}

// One row of a table-driven read test: the text changes to make and the error they must give.
template <class Id>
struct ReadCase {
    const char* pszWhat;
    // Overlaid on the texts of a default form, so a case names only the boxes it changes.
    ControlTexts<Id> changes;
    std::optional<Id> control;  // none: every control reads back; for a broken rule the one to correct
    const char* pszMessage;
    const char* pszRule = "";  // the rule across controls that failed
};

template <class Id>
void ExpectOutcome(const std::optional<FieldError<Id>>& error, const ReadCase<Id>& c) {
    // With no error, the expected control is nullopt and the expected message is empty.
    EXPECT_EQ(error ? error->control : std::nullopt, c.control);
    EXPECT_EQ(error ? error->strMessage : "", c.pszMessage);
    // Failures of a single box carry no rule, which compares as the empty name.
    EXPECT_EQ(std::string(error && error->pRule ? error->pRule->pszName : ""), c.pszRule);
}

template <class Id>
ControlTexts<Id> With(ControlTexts<Id> texts, const ControlTexts<Id>& changes) {
    for (const auto& [id, strText] : changes) texts[id] = strText;
    return texts;
}

TEST(SettingsReadBack, StopsAtTheFirstFailureInDialogOrder) {
    const ReadCase<S> cases[] = {
        {"contiguous match below its bounds",
         {{S::MaxContigMatch, "9"}},
         S::MaxContigMatch,
         "Please enter an integer between 10 and 128."},
        {"similarity not a number", {{S::MaxSimilarity, "abc"}}, S::MaxSimilarity, "Please enter an integer."},
        {"free energy above zero",
         {{S::MinFreeEnergy, "0.5"}},
         S::MinFreeEnergy,
         "Please enter a number between -1000 and 0."},
        {"range box with a sign", {{S::SeqFrom, "-1"}}, S::SeqFrom, "Please enter a positive integer."},
        {"range boxes take every int", {{S::SeqFrom, "2147483647"}, {S::SeqTo, "2147483647"}}, std::nullopt, ""},
        {"first range box beyond int",
         {{S::SeqFrom, "2147483648"}},
         S::SeqFrom,
         "Please enter an integer between 0 and 2147483647."},
        {"second range box beyond int",
         {{S::SeqTo, "4294967295"}},
         S::SeqTo,
         "Please enter an integer between 0 and 2147483647."},
        {"Tm from not a number", {{S::TmFrom, "x"}}, S::TmFrom, "Please enter a number."},
        {"Tm to is read before Tm from", {{S::TmFrom, "x"}, {S::TmTo, "y"}}, S::TmTo, "Please enter a number."},
        {"contiguous match before probe length",
         {{S::ProbeLength, "7"}, {S::MaxContigMatch, "200"}},
         S::MaxContigMatch,
         "Please enter an integer between 10 and 128."},
        {"GC before single base",
         {{S::MaxSingleBase, "101"}, {S::GcMax, "101"}},
         S::GcMax,
         "Please enter an integer between 0 and 100."},
        {"probes per target",
         {{S::MaxProbesPerTarget, "0"}},
         S::MaxProbesPerTarget,
         "Please enter an integer between 1 and 1000000."},
        {"radio index",
         {{S::AllSequencesRadio, "2"}},
         S::AllSequencesRadio,
         "Please enter an integer between 0 and 1."},
        {"disabled nucleotides box is checked",
         {{S::Within3PrimeNt, "0"}},
         S::Within3PrimeNt,
         "Please enter an integer between 1 and 100000."},
        {"percent box checked before nucleotides box",
         {{S::Within3PrimeNt, "0"}, {S::Within3PrimePercent, "101"}},
         S::Within3PrimePercent,
         "Please enter an integer between 1 and 100."},
        {"percent box read before nucleotides box checked",
         {{S::Within3PrimeNt, "0"}, {S::Within3PrimePercent, "x"}},
         S::Within3PrimePercent,
         "Please enter an integer."},
        {"empty box", {{S::MaxProbeSimilarity, ""}}, S::MaxProbeSimilarity, "Please enter a positive integer."},
    };
    const SettingsTexts defaults = TextsOf(MakeSettingsForm(DesignParameters{}));
    // Each case starts from the default texts, so any failure is caused by its own changes alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // A fresh form for each case, because ReadTexts leaves the values it read before a failure
        // in the form.
        SettingsForm form = MakeSettingsForm(DesignParameters{});
        ExpectOutcome(ReadTexts(With(defaults, c.changes), form), c);
    }
}

TEST(SettingsReadBack, KeepsTheValuesReadBeforeTheFailure) {
    SettingsForm form = MakeSettingsForm(DesignParameters{});
    const SettingsTexts texts =
        With(TextsOf(form),
             {{S::GcMin, "30"}, {S::AllSequencesRadio, "1"}, {S::GcMax, "101"}, {S::CombinedScoreRadio, "1"}});
    const std::optional<SettingsError> error = ReadTexts(texts, form);
    ASSERT_TRUE(error);
    // The error also carries the option key of the failing box.
    EXPECT_EQ(error->strKey, "gc-max");
    EXPECT_EQ(form.uGcMin, 30u);
    EXPECT_EQ(form.iSequenceRadio, 1);
    EXPECT_EQ(form.uGcMax, 101u);      // the failing value itself was read
    // CombinedScoreRadio was given "1" but still holds 0, so it had not been read when the failure
    // stopped the reading.
    EXPECT_EQ(form.iRankingRadio, 0);  // read after the failure

    // With no texts at all, MaxContigMatch is the first box reported, and a missing text gets the
    // same message as one that does not parse.
    const std::optional<SettingsError> missing = ReadTexts(SettingsTexts{}, form);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->control, S::MaxContigMatch);
    EXPECT_EQ(missing->strMessage, "Please enter an integer.");
}

TEST(SettingsOk, OrderRulesAcrossControls) {
    // Unlike the score dialog's message, this one has no closing period, and the expected texts
    // keep that.
    const char* pszInvalid = "Invalid settings. Please change values or press Cancel";
    const ReadCase<S> cases[] = {
        {"GC upper below lower", {{S::GcMin, "60"}, {S::GcMax, "40"}}, S::GcMin, pszInvalid, "gc-range"},
        {"GC bounds equal", {{S::GcMin, "40"}, {S::GcMax, "40"}}, std::nullopt, ""},
        {"range upper below lower with all sequences",
         {{S::SeqFrom, "5"}, {S::SeqTo, "3"}},
         S::SeqFrom,
         pszInvalid,
         "sequence-range"},
        {"range up to the largest int", {{S::SeqFrom, "5"}, {S::SeqTo, "2147483647"}}, std::nullopt, ""},
        {"range bounds equal", {{S::SeqFrom, "3"}, {S::SeqTo, "3"}, {S::AllSequencesRadio, "1"}}, std::nullopt, ""},
        {"a range check comes first",
         {{S::GcMin, "60"}, {S::GcMax, "40"}, {S::MaxContigMatch, "9"}},
         S::MaxContigMatch,
         "Please enter an integer between 10 and 128."},
    };
    const SettingsTexts defaults = TextsOf(MakeSettingsForm(DesignParameters{}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        SettingsForm form = MakeSettingsForm(DesignParameters{});
        ExpectOutcome(AcceptTexts(With(defaults, c.changes), form), c);
    }
}

TEST(WholePrompt, NamesTheWholeRangeOfAField) {
    struct Case {
        const char* pszKey;
        const char* pszPrompt;
    };
    const Case settingsCases[] = {
        {"probe-length", "Please enter an integer between 8 and 128."},
        {"gc-min", "Please enter an integer between 0 and 100."},  // the dialog: "a positive integer"
        {"min-free-energy", "Please enter a number between -1000 and 0."},
        {"tm-from", "Please enter a number."},
    };
    for (const Case& c : settingsCases) {
        SCOPED_TRACE(c.pszKey);
        // FieldsOfOption looks fields up by option key. The first field of each key is the one
        // whose prompt is checked.
        EXPECT_EQ(WholePrompt(*FieldsOfOption<SettingsForm>(c.pszKey).front()), c.pszPrompt);
    }
    const Case scoreCases[] = {
        {"weight-distance", "Please enter a number of at least 0."},  // no upper bound to name
        {"distance-good", "Please enter an integer between 0 and 2147483647."},
        {"free-energy-good", "Please enter a number."},
    };
    for (const Case& c : scoreCases) {
        SCOPED_TRACE(c.pszKey);
        EXPECT_EQ(WholePrompt(*FieldsOfOption<ScoreForm>(c.pszKey).front()), c.pszPrompt);
    }
}

TEST(SettingsOk, TakesTheSortOrderOnlyWithTheSortingRadio) {
    SettingsForm form = MakeSettingsForm(DesignParameters{});
    // These items correspond to sort order 4.
    form.aSortItems = {SortCriterion::ContigMatch, SortCriterion::Similarity, SortCriterion::FreeEnergy};
    ASSERT_EQ(AcceptTexts(TextsOf(form), form), std::nullopt);
    // With ranking radio 0 the reordered items are ignored and iSortOrder keeps 0.
    EXPECT_EQ(form.iSortOrder, 0);

    form.iRankingRadio = 1;
    ASSERT_EQ(AcceptTexts(TextsOf(form), form), std::nullopt);
    EXPECT_EQ(form.iSortOrder, 4);

    DesignParameters params;
    ApplySettingsForm(form, params);
    EXPECT_EQ(params.iSortOrder, 4);
    // Radio 1 both takes the sort order and clears bCombinedScore.
    EXPECT_FALSE(params.bCombinedScore);
}

// The grouping is checked after the boxes; its fault points at the control that mends it.
TEST(SettingsOk, GroupingFaults) {
    struct Case {
        const char* pszWhat;
        GroupingChoice grouping;
        std::optional<GroupingFault> fault;
        std::optional<S> control;
    };
    // Common probes need a group source, and a file source needs a path. A path left over while
    // the headers group is accepted.
    const Case cases[] = {
        {"no grouping", {}, std::nullopt, std::nullopt},
        {"both strands alone", {.bBothStrands = true}, std::nullopt, std::nullopt},
        {"common probes without a grouping",
         {.bCommonProbes = true},
         GroupingFault::CommonProbesWithoutGroups,
         S::HeaderGroupsRadio},
        {"common probes from the headers",
         {.source = GroupSource::Headers, .bCommonProbes = true},
         std::nullopt,
         std::nullopt},
        {"a file without its path", {.source = GroupSource::File}, GroupingFault::NoGroupFile, S::GroupFile},
        {"common probes from a file",
         {.source = GroupSource::File, .strGroupFile = "t2g.tsv", .bCommonProbes = true},
         std::nullopt,
         std::nullopt},
        {"a path kept while the headers group",
         {.source = GroupSource::Headers, .strGroupFile = "t2g.tsv"},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // GroupingFaultOf must agree with the fault AcceptTexts reports for the same choice.
        EXPECT_EQ(GroupingFaultOf(c.grouping), c.fault);
        SettingsForm form = MakeSettingsForm(DesignParameters{});
        form.grouping = c.grouping;
        const std::optional<SettingsError> error = AcceptTexts(TextsOf(form), form);
        // This assertion ensures that *c.fault below is only reached for a case that has a fault.
        ASSERT_EQ(error.has_value(), c.fault.has_value());
        if (!error) continue;
        EXPECT_EQ(error->control, c.control);
        EXPECT_EQ(error->strMessage, GroupingFaultMessage(*c.fault));
    }
    // A range check comes first.
    SettingsForm form = MakeSettingsForm(DesignParameters{});
    form.grouping.bCommonProbes = true;
    const std::optional<SettingsError> error = AcceptTexts(With(TextsOf(form), {{S::MaxContigMatch, "9"}}), form);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->control, S::MaxContigMatch);
}

// Models opening the Probe Score dialog from the Settings dialog. The settings are read first so
// that the score form's fair column follows them.
class ScoreDialog : public ::testing::Test {
protected:
    // The Probe Score dialog as opened from the Settings dialog with some boxes changed.
    std::optional<ScoreError> Accept(const SettingsTexts& settingsChanges, const ScoreTexts& scoreChanges) {
        // The read result is not checked. The settings form persists across Accept calls in one
        // test, so a later call starts from what the earlier one left.
        ReadTexts(With(TextsOf(settings), settingsChanges), settings);
        score = MakeScoreForm(settings);
        return AcceptTexts(With(TextsOf(score), scoreChanges), score);
    }

    // Starts from the defaults, so each test sees the default fair column (15, 85, −30, 8) unless
    // it changes the settings.
    SettingsForm settings = MakeSettingsForm(DesignParameters{});
    ScoreForm score;
};

TEST_F(ScoreDialog, DefaultsPassAndShowTheirTexts) {
    EXPECT_EQ(Accept({}, {}), std::nullopt);
    // FreeEnergyBest shows "30" and DistanceFair shows "8", the values MakeScoreForm derives.
    const ScoreTexts expected = {
        {P::ScoreFair, "0.5"},      {P::ScoreGood, "0.8"},      {P::ScoreBest, "1"},         {P::ContigMatchFair, "15"},
        {P::ContigMatchGood, "12"}, {P::ContigMatchBest, "10"}, {P::ContigMatchWeight, "1"}, {P::SimilarityFair, "85"},
        {P::SimilarityGood, "65"},  {P::SimilarityBest, "40"},  {P::SimilarityWeight, "1"},  {P::FreeEnergyFair, "-30"},
        {P::FreeEnergyGood, "0"},   {P::FreeEnergyBest, "30"},  {P::FreeEnergyWeight, "1"},  {P::DistanceFair, "8"},
        {P::DistanceGood, "50"},    {P::DistanceBest, "100"},   {P::DistanceWeight, "1"},    {P::AverageRadio, "0"},
    };
    EXPECT_EQ(TextsOf(score), expected);
}

TEST_F(ScoreDialog, ReadsAndChecksInDialogOrder) {
    // The cases show that every box is parsed before the range checks run. The good score is
    // checked last of all, and the best score is read last. The similarity weight takes only
    // integers up to 2147483647, while the other weights are reals bounded by DBL_MAX.
    const ReadCase<P> cases[] = {
        {"fair score above one", {{P::ScoreFair, "1.5"}}, P::ScoreFair, "Please enter a number between 0 and 1."},
        {"good score read, checked last",
         {{P::ScoreGood, "2"}, {P::DistanceWeight, "-1"}},
         P::DistanceWeight,
         "Please enter a number between 0 and 1.79769313486232e+308."},
        {"good score parsed first",
         {{P::ScoreGood, "x"}, {P::ContigMatchFair, "200"}},
         P::ScoreGood,
         "Please enter a number."},
        {"good score range", {{P::ScoreGood, "2"}}, P::ScoreGood, "Please enter a number between 0 and 1."},
        {"distance fair checked before combination radio",
         {{P::DistanceFair, "129"}, {P::AverageRadio, "7"}},
         P::DistanceFair,
         "Please enter an integer between 0 and 128."},
        {"distance weight before free energy weight",
         {{P::FreeEnergyWeight, "-1"}, {P::DistanceWeight, "-1"}},
         P::DistanceWeight,
         "Please enter a number between 0 and 1.79769313486232e+308."},
        {"similarity weight",
         {{P::SimilarityWeight, "-1"}},
         P::SimilarityWeight,
         "Please enter an integer between 0 and 2147483647."},
        {"similarity weight is an integer",
         {{P::SimilarityWeight, "1.5"}},
         P::SimilarityWeight,
         "Please enter an integer."},
        {"distance good",
         {{P::DistanceGood, "-1"}},
         P::DistanceGood,
         "Please enter an integer between 0 and 2147483647."},
        {"free energy best is read last among reals",
         {{P::FreeEnergyBest, "x"}, {P::FreeEnergyWeight, "y"}},
         P::FreeEnergyBest,
         "Please enter a number."},
        {"best score read last", {{P::ScoreBest, "x"}}, P::ScoreBest, "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ExpectOutcome(Accept({}, c.changes), c);
    }
}

TEST_F(ScoreDialog, OrderRulesOfTheLevels) {
    const char* pszInvalid = "Invalid settings. Please change values or press Cancel.";
    // This message ends in a period, unlike the settings one.
    const ReadCase<P> cases[] = {
        {"fair score zero", {{P::ScoreFair, "0"}}, P::ScoreFair, pszInvalid, "score-levels"},
        {"fair score equals good", {{P::ScoreFair, "0.8"}}, P::ScoreFair, pszInvalid, "score-levels"},
        {"good score equals best", {{P::ScoreGood, "1"}}, P::ScoreGood, pszInvalid, "score-levels"},
        {"contiguous best zero", {{P::ContigMatchBest, "0"}}, P::ContigMatchBest, pszInvalid, "contig-match-levels"},
        {"contiguous good equals best",
         {{P::ContigMatchGood, "10"}},
         P::ContigMatchGood,
         pszInvalid,
         "contig-match-levels"},
        {"similarity best zero allowed", {{P::SimilarityBest, "0"}}, std::nullopt, ""},
        {"similarity good equals fair",
         {{P::SimilarityGood, "85"}},
         P::SimilarityGood,
         pszInvalid,
         "similarity-levels"},
        {"free energy good below fair",
         {{P::FreeEnergyGood, "-31"}},
         P::FreeEnergyGood,
         pszInvalid,
         "free-energy-levels"},
        {"free energy best equals good",
         {{P::FreeEnergyBest, "0"}},
         P::FreeEnergyGood,
         pszInvalid,
         "free-energy-levels"},
        {"free energy best equals good once kept whole",
         {{P::FreeEnergyGood, "30"}, {P::FreeEnergyBest, "30.5"}},
         P::FreeEnergyGood,
         pszInvalid,
         "free-energy-levels"},
        {"free energy best above good once kept whole",
         {{P::FreeEnergyGood, "29.5"}, {P::FreeEnergyBest, "30.5"}},
         std::nullopt,
         ""},
        {"distance good equals fair", {{P::DistanceGood, "8"}}, P::DistanceGood, pszInvalid, "distance-levels"},
        {"distance best equals good", {{P::DistanceBest, "50"}}, P::DistanceGood, pszInvalid, "distance-levels"},
        {"zero weights allowed",
         {{P::ContigMatchWeight, "0"},
          {P::SimilarityWeight, "0"},
          {P::FreeEnergyWeight, "0"},
          {P::DistanceWeight, "0"}},
         std::nullopt,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ExpectOutcome(Accept({}, c.changes), c);
    }
}

TEST_F(ScoreDialog, ContiguousMatchTwelveNeedsLowerLevels) {
    // A contiguous match of 12 makes the fair level 12, equal to the default good level 12. The
    // levels 12, 11, 9 then fall strictly again.
    const std::optional<ScoreError> error = Accept({{S::MaxContigMatch, "12"}}, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->strMessage, "Invalid settings. Please change values or press Cancel.");
    EXPECT_EQ(Accept({{S::MaxContigMatch, "12"}}, {{P::ContigMatchGood, "11"}, {P::ContigMatchBest, "9"}}),
              std::nullopt);
}

TEST_F(ScoreDialog, BestFreeEnergyIsStoredTruncated) {
    ASSERT_EQ(Accept({}, {{P::FreeEnergyBest, "30.9"}}), std::nullopt);
    ApplyScoreForm(score, settings);
    DesignParameters params;
    ApplySettingsForm(settings, params);
    // 30.9 is truncated to 30 when the score form is applied.
    EXPECT_EQ(params.iFreeEnergyBest, 30);
}

TEST_F(ScoreDialog, DistanceFairFollowsTheSettingsBoxes) {
    EXPECT_EQ(Accept({{S::ProbeLength, "50"}, {S::MaxProbeSimilarity, "85"}}, {}), std::nullopt);
    EXPECT_EQ(score.iDistanceFair, 8);
    // 100 − 100 × 60 / 100 = 40. The result is not checked, because only the derived fair value
    // matters here.
    Accept({{S::ProbeLength, "100"}, {S::MaxProbeSimilarity, "60"}}, {});
    EXPECT_EQ(score.iDistanceFair, 40);
}

// The parameters that the dialogs store with one box typed: every value of a box with a short
// range, the two ends of the others.
template <class Form>
void ExpectEveryTypedBoxStorable() {
    // Only fields with a range check are tried. Each is tried at both ends, and integer fields
    // whose range spans at most 1000 also at every value in between.
    for (const FieldSpec<Form>& field : FieldsOf<Form>()) {
        if (!field.bRangeChecked) continue;
        std::vector<double> vValues{field.dMin, field.dMax};
        if (field.kind != FieldKind::Real && field.dMax - field.dMin <= 1000)
            for (double d = field.dMin + 1; d < field.dMax; ++d) vValues.push_back(d);
        for (const double d : vValues) {
            SCOPED_TRACE(std::string(field.pszKey) + " " + FormatBound(field.kind, d));
            SettingsForm settings = MakeSettingsForm({});
            Form form = [&] {
                if constexpr (std::is_same_v<Form, SettingsForm>)
                    return settings;
                else
                    return MakeScoreForm(settings);
            }();
            auto texts = TextsOf(form);
            // Reals are written in their shortest form so they parse back to the same double.
            // Other kinds go through FormatBound.
            texts[field.id] = field.kind == FieldKind::Real ? FormatShortest(d) : FormatBound(field.kind, d);
            // Each typed value must read without error before its stored result is checked.
            ASSERT_FALSE(ReadTexts(texts, form));
            // A settings value is kept as the new settings. A score value reaches the settings
            // through ApplyScoreForm, since only the settings form turns into DesignParameters.
            if constexpr (std::is_same_v<Form, SettingsForm>)
                settings = form;
            else
                ApplyScoreForm(form, settings);
            DesignParameters params;
            ApplySettingsForm(settings, params);
            // Null means every stored parameter is one the dialogs can produce.
            const ParameterField* pField = ParameterOutsideSettings(params);
            EXPECT_EQ(pField, nullptr) << pField->pszName;
        }
    }
}

TEST(ParameterOutsideSettings, NoneForWhatTheDialogsStore) {
    ExpectEveryTypedBoxStorable<SettingsForm>();
    ExpectEveryTypedBoxStorable<ScoreForm>();
}

TEST(ParameterOutsideSettings, NamesTheValueNoBoxGives) {
    const struct {
        const char* pszWhat;
        void (*change)(DesignParameters&);
        const char* pszField;
    } cases[] = {
        {"probe length below the box", [](DesignParameters& p) { p.iProbeLength = 7; }, "iProbeLength"},
        {"similarity between probes above 100", [](DesignParameters& p) { p.iMaxProbeSimilarity = 101; },
         "iMaxProbeSimilarity"},
        {"share above 1", [](DesignParameters& p) { p.dGcMax = 1.5; }, "dGcMax"},
        {"share below 0", [](DesignParameters& p) { p.dMaxSingleBase = -0.5; }, "dMaxSingleBase"},
        {"share between two percents", [](DesignParameters& p) { p.dGcMin = 0.295; }, "dGcMin"},
        {"range start below 0", [](DesignParameters& p) { p.iSeqFrom = -1; }, "iSeqFrom"},
        {"similarity not whole", [](DesignParameters& p) { p.dMaxSimilarity = 85.5; }, "dMaxSimilarity"},
        {"weight not whole", [](DesignParameters& p) { p.dSimilarityWeight = 1.5; }, "dSimilarityWeight"},
        {"self binding fields apart", [](DesignParameters& p) { p.iSelfRunLength = 9; }, "iSelfContigMatch"},
        {"no such sort order", [](DesignParameters& p) { p.iSortOrder = 6; }, "iSortOrder"},
        {"the Best score changed", [](DesignParameters& p) { p.dScoreBest = 2; }, "dScoreBest"},
    };
    // Each case starts from the default parameters and changes one value, so the name reported
    // must be that value or its partner.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        DesignParameters params;
        c.change(params);
        // 0.295 fails because it is not a whole percent. Run length 9 against the default self
        // contiguous match is reported as iSelfContigMatch, because the one box sets both to the
        // same value. dScoreBest 2 is flagged because the dialogs never store a best score.
        const ParameterField* pField = ParameterOutsideSettings(params);
        ASSERT_NE(pField, nullptr);
        EXPECT_STREQ(pField->pszName, c.pszField);
    }
}

}  // namespace
}  // namespace kestrel
