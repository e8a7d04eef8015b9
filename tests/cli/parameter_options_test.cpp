/*
 * Checks that the option list built from design parameters, once parsed again as a command line,
 * gives back the same parameters and grouping. Reparsed turns name/value pairs into an argv that
 * ends with a gene file and hands it to ParseCommandLine. Each test then compares the parsed
 * result with what went in. One test follows how a fractional free energy Best level is kept whole
 * and checked. Another checks that only the chosen radio buttons' options are listed.
 */
#include "settings/parameter_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace kestrel {
namespace {

// The options of a parameter set, given back to kestrel-design, set the same parameters; an option
// without a value is a switch.
CommandLine Reparsed(const std::vector<std::pair<std::string, std::string>>& vOptions) {
    std::vector<std::string> vArgs;
    for (const auto& [strName, strValue] : vOptions) {
        vArgs.push_back(strName);
        // An empty value marks a switch, so only its name goes on the command line.
        if (!strValue.empty()) vArgs.push_back(strValue);
    }
    // The gene file comes last, as a positional argument after every option.
    vArgs.push_back("genes.fa");
    std::vector<const char*> vArgv;
    // Each c_str pointer stays valid only while vArgs is unchanged, so vArgv is built after vArgs
    // is complete, and both outlive the parse.
    for (const std::string& str : vArgs) vArgv.push_back(str.c_str());
    return ParseCommandLine(static_cast<int>(vArgv.size()), vArgv.data());
}

TEST(ParameterOptionsTest, GivenBackTheySetTheSameParameters) {
    DesignParameters defaults;
    DesignParameters changed;
    changed.iProbeLength = 60;
    changed.bAllSequences = false;
    changed.iSeqFrom = 3;
    changed.iSeqTo = 17;
    changed.bTmBestInRange = false;
    changed.dTmFrom = 70.5;
    changed.dTmTo = 80.25;
    changed.b3PrimeByPercent = false;
    changed.iWithin3PrimeNt = 400;
    changed.bCombinedScore = false;
    changed.iSortOrder = 4;
    changed.dGcMin = 0.3;
    changed.dMinFreeEnergy = -12.5;
    DesignParameters minimum;
    minimum.bScoreAverage = false;
    minimum.dDistanceWeight = 2.5;
    minimum.iSimilarityGood = 60;
    // The defaults, a set with radio-button choices and ranges changed, and a set changing score
    // averaging and weights must each survive the trip.
    for (const DesignParameters& params : {defaults, changed, minimum}) {
        const auto vOptions = ParameterOptions(params);
        const CommandLine cmd = Reparsed(vOptions);
        // On a failed parse the error text is printed, which says which option was rejected.
        ASSERT_EQ(cmd.kind, CommandLine::Kind::Run) << cmd.strError;
        EXPECT_EQ(cmd.options.params, params);
    }
}

// What a command line sets is listed so that it runs again: the free energy's Best level is
// kept whole, and the rules hold for it as kept, so 30.5 above a Good level of 30 is refused.
TEST(ParameterOptionsTest, ACommandLinesParametersAreListedToRunAgain) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> vGiven;
        std::optional<int> iFreeEnergyBest;  // none: refused
    } const cases[] = {
        {{{"--free-energy-best", "30.5"}}, 30},
        {{{"--free-energy-good", "29.5"}, {"--free-energy-best", "30.9"}}, 30},
        {{{"--free-energy-good", "-1"}, {"--free-energy-best", "-0.5"}}, 0},  // toward zero
        {{{"--free-energy-good", "30"}, {"--free-energy-best", "30.5"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The last given value labels each case, so a failure shows which Best level broke.
        SCOPED_TRACE(c.vGiven.back().second);
        const CommandLine cmd = Reparsed(c.vGiven);
        // A case with no expected level must fail, and its error must name --free-energy-best.
        if (!c.iFreeEnergyBest) {
            ASSERT_EQ(cmd.kind, CommandLine::Kind::Error);
            EXPECT_NE(cmd.strError.find("--free-energy-best"), std::string::npos) << cmd.strError;
            continue;
        }
        ASSERT_EQ(cmd.kind, CommandLine::Kind::Run) << cmd.strError;
        EXPECT_EQ(cmd.options.params.iFreeEnergyBest, c.iFreeEnergyBest);
        // The whole-number level, once listed and parsed again, must not shift any parameter.
        const CommandLine again = Reparsed(ParameterOptions(cmd.options.params));
        ASSERT_EQ(again.kind, CommandLine::Kind::Run) << again.strError;
        EXPECT_EQ(again.options.params, cmd.options.params);
    }
}

TEST(ParameterOptionsTest, AGroupingGivenBackIsTheSameGrouping) {
    // The empty choice is the default grouping. The others cover header groups with common probes,
    // a group file on both strands, and header groups combining both flags.
    const GroupingChoice choices[] = {
        {},
        {.source = GroupSource::Headers, .bCommonProbes = true},
        {.source = GroupSource::File, .strGroupFile = "groups.tsv", .bBothStrands = true},
        {.source = GroupSource::Headers, .bCommonProbes = true, .bBothStrands = true},
    };
    for (const GroupingChoice& grouping : choices) {
        const CommandLine cmd = Reparsed(GroupingOptions(grouping));
        ASSERT_EQ(cmd.kind, CommandLine::Kind::Run) << cmd.strError;
        // The group file name is printed so a lost or altered path shows on failure.
        EXPECT_EQ(cmd.options.grouping, grouping) << cmd.options.grouping.strGroupFile;
    }
}

TEST(ParameterOptionsTest, NameTheChosenRadioButtonsOptionsOnly) {
    DesignParameters params;
    params.bAllSequences = false;
    params.iSeqFrom = 2;
    params.iSeqTo = 9;
    params.bCombinedScore = false;
    params.iSortOrder = 2;
    std::vector<std::string> vNames;
    std::string strSequences, strSortOrder, strRank;
    for (const auto& [strName, strValue] : ParameterOptions(params)) {
        vNames.push_back(strName);
        if (strName == "--sequences") strSequences = strValue;
        if (strName == "--sort-order") strSortOrder = strValue;
        if (strName == "--rank") strRank = strValue;
    }
    // The sequence range is one "from-to" value, so 2 and 9 list as "2-9".
    EXPECT_EQ(strSequences, "2-9");
    EXPECT_EQ(strRank, "sort");
    // Sort order 2 lists as these three keys in this order.
    EXPECT_EQ(strSortOrder, "free-energy,contig-match,similarity");
    // The Tm and 3' choices keep their defaults, so the values belonging only to the unchosen
    // buttons must not be listed.
    for (const char* pszLeftOut : {"--tm-from", "--tm-to", "--within-3prime-nt"})
        EXPECT_EQ(std::count(vNames.begin(), vNames.end(), pszLeftOut), 0) << pszLeftOut;
    // Each chosen button's option appears exactly once.
    for (const char* pszIn : {"--probe-length", "--tm-range", "--within-3prime-percent", "--combine"})
        EXPECT_EQ(std::count(vNames.begin(), vNames.end(), pszIn), 1) << pszIn;
}

}  // namespace
}  // namespace kestrel
