#include "settings/parameter_validation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <string>

namespace kestrel {
namespace {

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
        SCOPED_TRACE(std::string("\"") + c.pszText + "\"");
        EXPECT_EQ(ParseInteger(c.pszText), c.integer);
        EXPECT_EQ(ParseUnsigned(c.pszText), c.positive);
        EXPECT_EQ(ParseReal(c.pszText), c.real);
    }
}

TEST(FormatReal, ShortestFormUpToFifteenDigits) {
    EXPECT_EQ(FormatReal(-30.0), "-30");
    EXPECT_EQ(FormatReal(0.5), "0.5");
    EXPECT_EQ(FormatReal(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatReal(DBL_MAX), "1.79769313486232e+308");
}

TEST(SettingsTexts, FreshDocumentShowsTheDefaultsAndReadsBackUnchanged) {
    const SettingsForm form = MakeSettingsForm(DesignParameters{});
    const ControlTexts texts = SettingsTexts(form);
    const ControlTexts expected = {
        {1010, "50"}, {1011, "0"},  {1013, "0"},  {1014, "0"},  {1003, "15"}, {1002, "85"},  {1009, "-30"},
        {1008, "8"},  {1017, "50"}, {1015, "20"}, {1016, "80"}, {1038, "1"},  {1036, "100"}, {1037, "100"},
        {1023, "0"},  {1025, "10"}, {1021, "85"}, {1022, "95"}, {1026, "20"}, {1034, "85"},  {1041, "0"},
    };
    EXPECT_EQ(texts, expected);

    SettingsForm back;
    EXPECT_EQ(ReadSettingsTexts(texts, back), std::nullopt);
    EXPECT_EQ(SettingsTexts(back), texts);
}

struct ReadCase {
    const char* pszWhat;
    ControlTexts changes;
    int iControlId;  // 0: every control reads back
    const char* pszMessage;
};

void ExpectOutcome(const std::optional<FieldError>& error, const ReadCase& c) {
    EXPECT_EQ(error ? error->iControlId : 0, c.iControlId);
    EXPECT_EQ(error ? error->strMessage : "", c.pszMessage);
}

ControlTexts With(ControlTexts texts, const ControlTexts& changes) {
    for (const auto& [iId, strText] : changes) texts[iId] = strText;
    return texts;
}

TEST(ReadSettingsTexts, StopsAtTheFirstFailureInDialogOrder) {
    const ReadCase cases[] = {
        {"contiguous match below its bounds", {{1003, "9"}}, 1003, "Please enter an integer between 10 and 128."},
        {"similarity not a number", {{1002, "abc"}}, 1002, "Please enter an integer."},
        {"free energy above zero", {{1009, "0.5"}}, 1009, "Please enter a number between -1000 and 0."},
        {"range box with a sign", {{1013, "-1"}}, 1013, "Please enter a positive integer."},
        {"range boxes have no bounds", {{1013, "4000000000"}, {1014, "7"}}, 0, ""},
        {"Tm from not a number", {{1021, "x"}}, 1021, "Please enter a number."},
        {"Tm to is read before Tm from", {{1021, "x"}, {1022, "y"}}, 1022, "Please enter a number."},
        {"contiguous match before probe length",
         {{1010, "7"}, {1003, "200"}},
         1003,
         "Please enter an integer between 10 and 128."},
        {"GC before single base", {{1017, "101"}, {1016, "101"}}, 1016, "Please enter an integer between 0 and 100."},
        {"probes per target", {{1026, "0"}}, 1026, "Please enter an integer between 1 and 1000000."},
        {"radio index", {{1011, "2"}}, 1011, "Please enter an integer between 0 and 1."},
        {"disabled nucleotides box is checked", {{1036, "0"}}, 1036, "Please enter an integer between 1 and 100000."},
        {"percent box checked before nucleotides box",
         {{1036, "0"}, {1037, "101"}},
         1037,
         "Please enter an integer between 1 and 100."},
        {"percent box read before nucleotides box checked",
         {{1036, "0"}, {1037, "x"}},
         1037,
         "Please enter an integer."},
        {"empty box", {{1034, ""}}, 1034, "Please enter a positive integer."},
    };
    const ControlTexts defaults = SettingsTexts(MakeSettingsForm(DesignParameters{}));
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        SettingsForm form = MakeSettingsForm(DesignParameters{});
        ExpectOutcome(ReadSettingsTexts(With(defaults, c.changes), form), c);
    }
}

TEST(ReadSettingsTexts, KeepsTheValuesReadBeforeTheFailure) {
    SettingsForm form = MakeSettingsForm(DesignParameters{});
    const ControlTexts texts = With(SettingsTexts(form), {{1015, "30"}, {1011, "1"}, {1016, "101"}, {1041, "1"}});
    const std::optional<FieldError> error = ReadSettingsTexts(texts, form);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->strKey, "gc-max");
    EXPECT_EQ(form.uGcMin, 30u);
    EXPECT_EQ(form.iSequenceRadio, 1);
    EXPECT_EQ(form.uGcMax, 101u);      // the failing value itself was read
    EXPECT_EQ(form.iRankingRadio, 0);  // read after the failure

    const std::optional<FieldError> missing = ReadSettingsTexts({}, form);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->iControlId, 1003);
    EXPECT_EQ(missing->strMessage, "Please enter an integer.");
}

TEST(AcceptSettingsTexts, OrderRulesAcrossControls) {
    const char* pszInvalid = "Invalid settings. Please change values or press Cancel";
    const ReadCase cases[] = {
        {"GC upper below lower", {{1015, "60"}, {1016, "40"}}, 0, pszInvalid},
        {"GC bounds equal", {{1015, "40"}, {1016, "40"}}, 0, ""},
        {"range upper below lower with all sequences", {{1013, "5"}, {1014, "3"}}, 0, pszInvalid},
        {"range compared unsigned", {{1013, "5"}, {1014, "4294967295"}}, 0, ""},
        {"range bounds equal", {{1013, "3"}, {1014, "3"}, {1011, "1"}}, 0, ""},
        {"a range check comes first",
         {{1015, "60"}, {1016, "40"}, {1003, "9"}},
         1003,
         "Please enter an integer between 10 and 128."},
    };
    const ControlTexts defaults = SettingsTexts(MakeSettingsForm(DesignParameters{}));
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        SettingsForm form = MakeSettingsForm(DesignParameters{});
        ExpectOutcome(AcceptSettingsTexts(With(defaults, c.changes), form), c);
    }
}

TEST(AcceptSettingsTexts, TakesTheSortOrderOnlyWithTheSortingRadio) {
    SettingsForm form = MakeSettingsForm(DesignParameters{});
    form.aSortItems = {2, 0, 1};
    ASSERT_EQ(AcceptSettingsTexts(SettingsTexts(form), form), std::nullopt);
    EXPECT_EQ(form.iSortOrder, 0);

    form.iRankingRadio = 1;
    ASSERT_EQ(AcceptSettingsTexts(SettingsTexts(form), form), std::nullopt);
    EXPECT_EQ(form.iSortOrder, 4);

    DesignParameters params;
    ApplySettingsForm(form, params);
    EXPECT_EQ(params.iSortOrder, 4);
    EXPECT_FALSE(params.bCombinedScore);
}

class ScoreDialog : public ::testing::Test {
protected:
    // The Probe Score dialog as opened from the Settings dialog with some boxes changed.
    std::optional<FieldError> Accept(const ControlTexts& settingsChanges, const ControlTexts& scoreChanges) {
        const ControlTexts settingsTexts = With(SettingsTexts(settings), settingsChanges);
        ReadSettingsTexts(settingsTexts, settings);
        score = MakeScoreForm(settings);
        return AcceptScoreTexts(With(ScoreTexts(score), scoreChanges), score);
    }

    SettingsForm settings = MakeSettingsForm(DesignParameters{});
    ScoreForm score;
};

TEST_F(ScoreDialog, DefaultsPassAndShowTheirTexts) {
    EXPECT_EQ(Accept({}, {}), std::nullopt);
    const ControlTexts expected = {
        {1036, "0.5"}, {1037, "0.8"}, {1040, "1"},  {1003, "15"},  {1004, "12"},  {1006, "10"}, {1018, "1"},
        {1002, "85"},  {1005, "65"},  {1007, "40"}, {1019, "1"},   {1009, "-30"}, {1010, "0"},  {1011, "30"},
        {1020, "1"},   {1012, "8"},   {1013, "50"}, {1014, "100"}, {1021, "1"},   {1038, "0"},
    };
    EXPECT_EQ(ScoreTexts(score), expected);
}

TEST_F(ScoreDialog, ReadsAndChecksInDialogOrder) {
    const ReadCase cases[] = {
        {"fair score above one", {{1036, "1.5"}}, 1036, "Please enter a number between 0 and 1."},
        {"good score read, checked last",
         {{1037, "2"}, {1021, "-1"}},
         1021,
         "Please enter a number between 0 and 1.79769313486232e+308."},
        {"good score parsed first", {{1037, "x"}, {1003, "200"}}, 1037, "Please enter a number."},
        {"good score range", {{1037, "2"}}, 1037, "Please enter a number between 0 and 1."},
        {"distance fair checked before combination radio",
         {{1012, "129"}, {1038, "7"}},
         1012,
         "Please enter an integer between 0 and 128."},
        {"distance weight before free energy weight",
         {{1020, "-1"}, {1021, "-1"}},
         1021,
         "Please enter a number between 0 and 1.79769313486232e+308."},
        {"similarity weight", {{1019, "-1"}}, 1019, "Please enter an integer between 0 and 2147483647."},
        {"similarity weight is an integer", {{1019, "1.5"}}, 1019, "Please enter an integer."},
        {"distance good", {{1013, "-1"}}, 1013, "Please enter an integer between 0 and 2147483647."},
        {"free energy best is read last among reals", {{1011, "x"}, {1020, "y"}}, 1011, "Please enter a number."},
        {"best score read last", {{1040, "x"}}, 1040, "Please enter a number."},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ExpectOutcome(Accept({}, c.changes), c);
    }
}

TEST_F(ScoreDialog, OrderRulesOfTheLevels) {
    const char* pszInvalid = "Invalid settings. Please change values or press Cancel.";
    const ReadCase cases[] = {
        {"fair score zero", {{1036, "0"}}, 0, pszInvalid},
        {"fair score equals good", {{1036, "0.8"}}, 0, pszInvalid},
        {"good score equals best", {{1037, "1"}}, 0, pszInvalid},
        {"contiguous best zero", {{1006, "0"}}, 0, pszInvalid},
        {"contiguous good equals best", {{1004, "10"}}, 0, pszInvalid},
        {"similarity best zero allowed", {{1007, "0"}}, 0, ""},
        {"similarity good equals fair", {{1005, "85"}}, 0, pszInvalid},
        {"free energy good below fair", {{1010, "-31"}}, 0, pszInvalid},
        {"free energy best equals good", {{1011, "0"}}, 0, pszInvalid},
        {"distance good equals fair", {{1013, "8"}}, 0, pszInvalid},
        {"distance best equals good", {{1014, "50"}}, 0, pszInvalid},
        {"zero weights allowed", {{1018, "0"}, {1019, "0"}, {1020, "0"}, {1021, "0"}}, 0, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ExpectOutcome(Accept({}, c.changes), c);
    }
}

TEST_F(ScoreDialog, ContiguousMatchTwelveNeedsLowerLevels) {
    const std::optional<FieldError> error = Accept({{1003, "12"}}, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->strMessage, "Invalid settings. Please change values or press Cancel.");
    EXPECT_EQ(Accept({{1003, "12"}}, {{1004, "11"}, {1006, "9"}}), std::nullopt);
}

TEST_F(ScoreDialog, BestFreeEnergyIsStoredTruncated) {
    ASSERT_EQ(Accept({}, {{1011, "30.9"}}), std::nullopt);
    ApplyScoreForm(score, settings);
    DesignParameters params;
    ApplySettingsForm(settings, params);
    EXPECT_EQ(params.iFreeEnergyBest, 30);
}

TEST_F(ScoreDialog, DistanceFairFollowsTheSettingsBoxes) {
    EXPECT_EQ(Accept({{1010, "50"}, {1034, "85"}}, {}), std::nullopt);
    EXPECT_EQ(score.iDistanceFair, 8);
    Accept({{1010, "100"}, {1034, "60"}}, {});
    EXPECT_EQ(score.iDistanceFair, 40);
}

}  // namespace
}  // namespace kestrel
