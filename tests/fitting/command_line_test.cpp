#include "fitting/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tests/support/scratch_dir.h"

namespace fitting {
namespace {

using kestrel::testing::ReadFile;

TEST(CommandLine, ParsesOptionsLikeTheirOwnValues) {
    struct Case {
        std::vector<std::string> vArgs;
        float fThreshold;
        Option option;
        bool bCrossValidation;
        int iSelector;
    };
    const Case kCases[] = {
        {{"-t", "0.05", "-o", "nope"}, 0.05f, Option::MaxNpv, false, -1},  // only the first letter counts
        {{"-o", "x"}, -1.0f, Option::None, false, -1},
        {{"-o", "a", "-o", "x"}, -1.0f, Option::Automatic, false, -1},  // an unknown letter keeps the option
        {{"-o", "s", "-o", "c"}, -1.0f, Option::MinErrorPerCoverage, false, -1},
        {{"-t", "abc"}, -1.0f, Option::None, false, -1},
        {{"-t", "0.25xyz", "-t", "0.5"}, 0.5f, Option::None, false, -1},
        {{"-o", "a", "-t"}, -1.0f, Option::Automatic, false, -1},  // no value: ignored
        {{"-d", "cv"}, -1.0f, Option::None, true, -1},
        {{"-d", "x"}, -1.0f, Option::None, false, -1},
        {{"-l", "50", "extra", "-x"}, -1.0f, Option::None, false, 50},
        {{"-l", "ten"}, -1.0f, Option::None, false, -1},
        {{"-t", "-o", "a"}, -1.0f, Option::None, false, -1},  // "-o" was -t's value, "a" is ignored
        {{"-O", "a", "--t", "1"}, -1.0f, Option::None, false, -1},
    };
    for (const Case& c : kCases) {
        std::string strTrace;
        for (const std::string& strArg : c.vArgs) strTrace += strArg + ' ';
        SCOPED_TRACE(strTrace);
        const CommandLine commandLine = ParseCommandLine(c.vArgs);
        EXPECT_FALSE(commandLine.bHelp);
        EXPECT_EQ(commandLine.fThreshold, c.fThreshold);
        EXPECT_EQ(commandLine.option, c.option);
        EXPECT_EQ(commandLine.bCrossValidation, c.bCrossValidation);
        EXPECT_EQ(commandLine.iSelector, c.iSelector);
    }
}

TEST(CommandLine, HelpFlagsStopTheScan) {
    for (const char* szFlag : {"-h", "/h", "-?", "?"}) {
        const CommandLine commandLine = ParseCommandLine({"-f", "x", "-o", "a", szFlag, "-t", "1"});
        EXPECT_TRUE(commandLine.bHelp) << szFlag;
    }
    for (const char* szNotHelp : {"-H", "-help", "h", "??"})
        EXPECT_FALSE(ParseCommandLine({szNotHelp}).bHelp) << szNotHelp;
    EXPECT_FALSE(ParseCommandLine({"-f", "-h"}).bHelp) << "a value is not a flag";
}

TEST(CommandLine, RefusesRunsWithoutRequiredOptions) {
    struct Case {
        std::vector<std::string> vArgs;
        bool bRefused;
    };
    const Case kCases[] = {
        {{}, true},
        {{"-f", "d", "-t", "0.05", "-n", "0.95", "-o", "a"}, false},
        {{"-f", "d", "-t", "0", "-s", "0.5", "-o", "s"}, false},
        {{"-f", "d", "-t", "0.05", "-o", "a"}, false},  // the default minimum NPV counts as given
        {{"-t", "0.05", "-n", "0.95", "-o", "a"}, true},
        {{"-f", "d", "-t", "abc", "-n", "0.95", "-o", "a"}, true},
        {{"-f", "d", "-t", "-0.1", "-n", "0.95", "-o", "a"}, true},
        {{"-f", "d", "-t", "0.05", "-n", "0.95", "-o", "x"}, true},
        {{"-f", "d", "-t", "0.05", "-n", "-1", "-s", "-0.5", "-o", "a"}, true},
        {{"-f", "d", "-t", "0.05", "-n", "-1", "-s", "0", "-o", "a"}, false},
        {{"-f", "d", "-n", "0.95", "-o", "a", "-t"}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.vArgs));
        EXPECT_EQ(IsRunRefused(ParseCommandLine(c.vArgs)), c.bRefused);
    }
}

TEST(CommandLine, NpvBoundOnlyWhenMinimumNpvGiven) {
    EXPECT_EQ(MakeSettings(ParseCommandLine({"-n", "0.95"})).fNpvBound, 1.0f - 0.95f);
    EXPECT_EQ(MakeSettings(ParseCommandLine({"-n", "2"})).fNpvBound, -1.0f);
    EXPECT_EQ(MakeSettings(ParseCommandLine({"-n", "abc"})).fNpvBound, -1.0f);
    EXPECT_TRUE(std::isinf(MakeSettings(ParseCommandLine({"-s", "0.5"})).fNpvBound));
    EXPECT_TRUE(std::isinf(MakeSettings(ParseCommandLine({"-s", "0.5", "-n"})).fNpvBound));
}

TEST(CommandLine, SeedOption) {
    EXPECT_FALSE(ParseCommandLine({"-f", "x"}).iSeed.has_value());
    EXPECT_FALSE(ParseCommandLine({"-r", "seven"}).iSeed.has_value());
    EXPECT_EQ(ParseCommandLine({"-r", "42"}).iSeed, 42u);
}

// The built program, run through the shell.
struct Output {
    std::string strOut;
    std::string strErr;
    int iStatus = -1;
};

Output RunProgram(const std::string& strArgs) {
    const kestrel::testing::ScratchDir dir;
    const std::string strOut = dir.File("stdout.txt");
    const std::string strErr = dir.File("stderr.txt");
    const int iStatus =
        std::system((std::string(FITTING_BIN) + " " + strArgs + " >" + strOut + " 2>" + strErr).c_str());
    return {ReadFile(strOut), ReadFile(strErr), WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1};
}

std::string Banner() {
    std::ostringstream out;
    PrintBanner(out);
    return out.str();
}

const char* const kRefusal =
    "Missing paramters. You must specify an input file name, a threshold, an optimization "
    "option and one or at least one cutoff value for fnr or sensitivity.\n";

const char* const kDataset =
    "name\tsel\tsignal\tsim\tstr\terg\r\n"
    "a\t1\t0.01\t0.55\t12\t-5\r\n"
    "b\t1\t0.02\t0.60\t14\t-8\r\n"
    "c\t1\t0.03\t0.62\t15\t-9\r\n"
    "d\t1\t0.90\t0.90\t30\t-40\r\n"
    "e\t1\t0.80\t0.85\t28\t-35\r\n"
    "f\t1\t0.04\t0.88\t29\t-41\r\n"
    "g\t1\t0.70\t0.58\t13\t-7";  // no final line end

TEST(Program, NoArgumentsRefusesTheRun) {
    const Output output = RunProgram("");
    EXPECT_EQ(output.strOut, Banner() + "Paramaters:\t\n" + kRefusal);
    EXPECT_EQ(output.strErr, "");
    EXPECT_EQ(output.iStatus, 2);
}

TEST(Program, HelpEndsTheRunBeforeAnythingIsRead) {
    const Output output = RunProgram("-f /no/such/file -t 0.05 -o a -h -n 0.9");
    std::ostringstream help;
    PrintHelp(help);
    EXPECT_EQ(output.strOut, Banner() + help.str());
    EXPECT_NE(help.str().find("     maximize coverage (sensitiivity)\n     -d c\n"
                              "     Use of cross validation.\n"
                              "-r SEED  repeatable cross-validation folds from this seed (else the clock seeds them)\n"
                              "\nExample:\n"
                              "fitting -f dataset.txt -n 0.95 -t 0.05 -o a >FittingResults.txt\n"),
              std::string::npos);
    EXPECT_EQ(output.strErr, "");
    EXPECT_EQ(output.iStatus, 0);
}

TEST(Program, RefusedRunShowsEveryArgument) {
    const Output output = RunProgram("-f /no/such/file -t abc -o a -n 0.9 stray");
    EXPECT_EQ(output.strOut, Banner() + "Paramaters:\t -f /no/such/file -t abc -o a -n 0.9 stray\n" + kRefusal);
    EXPECT_EQ(output.iStatus, 2);
}

TEST(Program, UnreadableDatasetsEndWithStatusOne) {
    const kestrel::testing::ScratchDir dir;
    const std::string strBad = dir.Write("bad_line.tsv", "h\na\t1\t0.1\t0.5\t10\t-1\nb\t1\tlow\t0.5\t10\t-1\n");
    struct Case {
        std::string strFile;
        std::string strError;
    };
    const Case kCases[] = {
        {"/no/such/file", "file not found or can not open\n/no/such/file: No such file or directory\n"},
        {dir.Path().string(),  // a folder is no file
         "file not found or can not open\n" + dir.Path().string() + ": Is a directory\n"},
        {strBad, strBad + ", line 3: field 3 (signal) \"low\" is not a number\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.strFile);
        const std::string strArgs = "-f " + c.strFile + " -t 0.05 -n 0.9 -o a";
        const Output output = RunProgram(strArgs);
        EXPECT_EQ(output.strOut, Banner() + "Paramaters:\t " + strArgs + "\n");
        EXPECT_EQ(output.strErr, c.strError);
        EXPECT_EQ(output.iStatus, 1);
    }
}

TEST(Program, RunWithoutCrossValidation) {
    const kestrel::testing::ScratchDir dir;
    const std::string strFile = dir.Write("small.tsv", kDataset);
    const Output output = RunProgram("-f " + strFile + " -t 0.05 -n 0.99 -o nope");
    EXPECT_EQ(output.iStatus, 0);
    EXPECT_EQ(output.strErr, "");
    const std::string strReport = output.strOut.substr(output.strOut.find("n negative"));
    // Four negatives; the best NPV needs "a" alone, and its 0.55 lies just above the grid's
    // accumulated 0.55, so the cut-off is 0.56.
    EXPECT_EQ(strReport.substr(0, strReport.find("formula\t")),
              "n negative=\t4\tn TotalRelevent=\t7\n"
              "Test set:\tTotal=\t0\tTrueNeg=\t0\n"
              "Training set:\tTotal=\t7\tTrueNeg=4\n");
    EXPECT_NE(strReport.find("\n\"Sim<=0.56,\"\t1\t1\t1\t3\t6\t0.5\t0.25\n"), std::string::npos) << strReport;
}

TEST(Program, MissingMinimumNpvLeavesNpvUnbounded) {
    const kestrel::testing::ScratchDir dir;
    const std::string strFile = dir.Write("small_s.tsv", kDataset);
    // Coverage 0.5 needs two negatives; a, b, c and g below 0.63 give the best NPV then.
    const Output unbounded = RunProgram("-f " + strFile + " -t 0.05 -s 0.5 -o n");
    EXPECT_NE(unbounded.strOut.find("\n\"Sim<=0.63,\"\t3\t4\t0.75\t2\t3\t0.667\t0.75\n"), std::string::npos)
        << unbounded.strOut;
    const Output unreachable = RunProgram("-f " + strFile + " -t 0.05 -s 0.5 -n 2 -o n");
    EXPECT_EQ(unreachable.strOut.find("\"\t"), std::string::npos) << "nothing can be solved";
}

TEST(Program, SeedRepeatsCrossValidatedRuns) {
    const std::string strExample = std::string(KESTREL_SOURCE_DIR) + "/examples/fitting_dataset.tsv";
    const std::string strArgs = "-f " + strExample + " -t 0.2 -n 0.9 -o a -d c";
    const Output first = RunProgram(strArgs + " -r 1");
    EXPECT_EQ(first.iStatus, 0);
    EXPECT_NE(first.strOut.find("\nMean Values:\n"), std::string::npos);
    EXPECT_EQ(first.strOut, RunProgram(strArgs + " -r 1").strOut);
    EXPECT_NE(first.strOut.substr(first.strOut.find("n negative")),
              RunProgram(strArgs + " -r 2").strOut.substr(first.strOut.find("n negative")));
}

}  // namespace
}  // namespace fitting
