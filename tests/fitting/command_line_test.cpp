/*
 * Tests the fitting command-line parser and the built program. The unit tests call
 * ParseCommandLine directly and check the parsed fields, the list of unreadable values, the help
 * flags, run refusal and the settings derived from the options. Two regex scanners pull the option
 * letters out of the help text and the man page's OPTIONS section so the two can be compared. The
 * Program tests run the binary through the shell, redirecting stdout and stderr into a scratch
 * directory, and check exact output and exit status: 0 for a run or help, 2 for a refused run, 1
 * for unreadable data, write failures or nothing to fit.
 */
#include "fitting/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/scratch_dir.h"

namespace fitting {
namespace {

using kestrel::testing::ReadFile;

// Each case pairs arguments with the expected fields, -1 standing for an unset threshold or
// selector. A value that cannot be read leaves the earlier value in place, so "-o a -o x" stays
// Automatic. A value-taking flag consumes the next argument even when it looks like a flag.
// Unknown flags and stray words such as "extra", "-O" or "--t" are ignored.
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
        // Joining the arguments into the trace lets a failing expectation name its case.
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

// Messages land in vBadValues in argument order, and a fully readable command line gives an empty
// list. A partial parse ("0.95x", "0,05") or an empty value is "not a number". A fraction for -l
// or -r is "not a whole number". A negative seed, a seed above 4294967295, or a threshold beyond
// float range is "out of range".
TEST(CommandLine, NamesEveryValueItCannotRead) {
    struct Case {
        std::vector<std::string> vArgs;
        std::vector<std::string> vBad;
    };
    const Case kCases[] = {
        {{"-t", "0.05", "-n", "0.95", "-s", "0.5", "-o", "nope", "-l", "7", "-r", "42"}, {}},
        {{"-t", "abc"}, {"-t \"abc\" is not a number"}},
        {{"-t", "0,05", "-n", "0.95x"}, {"-t \"0,05\" is not a number", "-n \"0.95x\" is not a number"}},
        {{"-t", "0.25xyz", "-t", "0.5"}, {"-t \"0.25xyz\" is not a number"}},  // a later value does not excuse it
        {{"-s", ""}, {"-s \"\" is not a number"}},
        {{"-o", "x"}, {"-o \"x\" does not begin with s, n, c or a"}},
        {{"-o", ""}, {"-o \"\" does not begin with s, n, c or a"}},
        {{"-l", "1.5"}, {"-l \"1.5\" is not a whole number"}},
        {{"-l", "ten"}, {"-l \"ten\" is not a number"}},
        {{"-r", "abc"}, {"-r \"abc\" is not a number"}},
        {{"-r", "4.2"}, {"-r \"4.2\" is not a whole number"}},
        {{"-r", "-1"}, {"-r \"-1\" is out of range"}},
        {{"-r", "4294967296"}, {"-r \"4294967296\" is out of range"}},
        {{"-t", "1e39"}, {"-t \"1e39\" is out of range"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.vArgs));
        EXPECT_EQ(ParseCommandLine(c.vArgs).vBadValues, c.vBad);
    }
    // 4294967295 is the largest accepted seed, so -r holds an unsigned 32-bit value.
    EXPECT_EQ(ParseCommandLine({"-r", "4294967295"}).iSeed, 4294967295u);
    // Blanks around the value and a leading plus sign are accepted.
    EXPECT_EQ(ParseCommandLine({"-t", " +0.5 "}).fThreshold, 0.5f);
}

// Each of the four spellings sets bHelp even with options on both sides of it.
TEST(CommandLine, HelpFlagsStopTheScan) {
    for (const char* szFlag : {"-h", "/h", "-?", "?"}) {
        const CommandLine commandLine = ParseCommandLine({"-f", "x", "-o", "a", szFlag, "-t", "1"});
        EXPECT_TRUE(commandLine.bHelp) << szFlag;
    }
    for (const char* szNotHelp : {"-H", "-help", "h", "??"})
        EXPECT_FALSE(ParseCommandLine({szNotHelp}).bHelp) << szNotHelp;
    EXPECT_FALSE(ParseCommandLine({"-f", "-h"}).bHelp) << "a value is not a flag";
}

// From the cases, a run needs -f, a threshold of 0 or more, a readable -o, and either a minimum
// NPV or a sensitivity of 0 or more. The default minimum NPV counts as given. A negative -n is
// excused only by a non-negative -s. A trailing "-t" with no value leaves the threshold unset.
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
        // A value that cannot be read refuses the run even where the other options would do.
        {{"-f", "d", "-t", "0.05", "-n", "0.95", "-o", "a", "-s", "half"}, true},
        {{"-f", "d", "-t", "0.05", "-n", "0.95", "-o", "a", "-l", "1.5"}, true},
        {{"-f", "d", "-t", "0.05", "-n", "0.95", "-o", "a", "-r", "abc"}, true},
        {{"-f", "d", "-t", "0.05", "-n", "0.95", "-o", "a", "-o", "x"}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.vArgs));
        EXPECT_EQ(IsRunRefused(ParseCommandLine(c.vArgs)), c.bRefused);
    }
}

// With "-n 0.95" the bound is 1 - 0.95. With "-n 2" it is 1 - 2 = -1, and an unreadable -n also
// gives -1. With only -s, or with "-n" lacking a value, the bound is infinite.
TEST(CommandLine, NpvBoundOnlyWhenMinimumNpvGiven) {
    EXPECT_EQ(MakeSettings(ParseCommandLine({"-n", "0.95"})).fNpvBound, 1.0f - 0.95f);
    EXPECT_EQ(MakeSettings(ParseCommandLine({"-n", "2"})).fNpvBound, -1.0f);
    EXPECT_EQ(MakeSettings(ParseCommandLine({"-n", "abc"})).fNpvBound, -1.0f);
    EXPECT_TRUE(std::isinf(MakeSettings(ParseCommandLine({"-s", "0.5"})).fNpvBound));
    EXPECT_TRUE(std::isinf(MakeSettings(ParseCommandLine({"-s", "0.5", "-n"})).fNpvBound));
}

TEST(CommandLine, SeedOption) {
    // iSeed is an optional that stays empty when -r is absent or its value cannot be read.
    EXPECT_FALSE(ParseCommandLine({"-f", "x"}).iSeed.has_value());
    EXPECT_FALSE(ParseCommandLine({"-r", "seven"}).iSeed.has_value());
    EXPECT_EQ(ParseCommandLine({"-r", "42"}).iSeed, 42u);
}

// Each option letter with the words it is shown with ("o s", "d c"), or alone.
using OptionWords = std::set<std::string>;

// Prints the help into a string and keeps each line that opens with optional spaces, a dash and a
// lowercase letter. A second lowercase letter is kept only when it ends the line. So "-o c" gives
// "o c" and "     -d c" gives "d c". "-l N     only..." gives "l " because N is uppercase, and a
// lone letter leaves the second word empty.
OptionWords HelpOptions() {
    std::ostringstream help;
    PrintHelp(help);
    OptionWords options;
    const std::regex line(R"(^ *-([a-z])(?: ([a-z])$)?)");
    std::istringstream in(help.str());
    std::smatch match;
    for (std::string strLine; std::getline(in, strLine);)
        if (std::regex_search(strLine, match, line)) options.insert(match[1].str() + ' ' + match[2].str());
    return options;
}

// The OPTIONS section of the hand-written man page: ".BI \-f", ".B \-d c", ".BR "\-o s" | n | c | a".
OptionWords ManPageOptions() {
    std::istringstream in(ReadFile(std::string(KESTREL_SOURCE_DIR) + "/packaging/man/fitting.1"));
    OptionWords options;
    const std::regex line(R"(^\.B[IR]? "?\\-([a-z])(?: ([a-z])(?=[ "]|$))?(.*)$)");
    const std::regex alternative(R"(\| ([a-z])\b)");
    bool bInOptions = false;
    std::smatch match;
    for (std::string strLine; std::getline(in, strLine);) {
        // Each .SH heading resets the flag, so option-like lines in later sections are skipped.
        if (strLine.starts_with(".SH")) bInOptions = strLine == ".SH OPTIONS";
        if (!bInOptions || !std::regex_search(strLine, match, line)) continue;
        const std::string strLetter = match[1].str();
        options.insert(strLetter + ' ' + match[2].str());
        const std::string strRest = match[3].str();
        for (std::sregex_iterator it(strRest.begin(), strRest.end(), alternative), end; it != end; ++it)
            options.insert(strLetter + ' ' + (*it)[1].str());
    }
    return options;
}

TEST(CommandLine, HelpAndManPageShowTheSameOptions) {
    const OptionWords help = HelpOptions();
    // The fixed list guards the help text; the equality below then forces every option added to
    // either the help or the man page into the other.
    for (const char* szOption : {"f ", "t ", "n ", "s ", "o s", "o n", "o c", "o a", "d c", "l ", "r ", "h "})
        EXPECT_TRUE(help.contains(szOption)) << "fitting -h lacks -" << szOption;
    EXPECT_EQ(ManPageOptions(), help);
}

// The built program, run through the shell.
struct Output {
    std::string strOut;
    std::string strErr;
    // Stays -1 when the process did not exit normally, for instance when killed by a signal.
    int iStatus = -1;
};

// The arguments are pasted into the command unquoted, so the shell splits them and can take
// redirections from them. Both files are read back before the scratch directory goes out of scope.
Output RunProgram(const std::string& strArgs) {
    const kestrel::testing::ScratchDir dir;
    const std::string strOut = dir.File("stdout.txt");
    const std::string strErr = dir.File("stderr.txt");
    const int iStatus =
        std::system((std::string(FITTING_BIN) + " " + strArgs + " >" + strOut + " 2>" + strErr).c_str());
    return {ReadFile(strOut), ReadFile(strErr), WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1};
}

// Every program run opens with this banner, so expected outputs are built as Banner() plus the
// rest.
std::string Banner() {
    std::ostringstream out;
    PrintBanner(out);
    return out.str();
}

// The exact text printed after the parameter line when IsRunRefused holds; it is compared
// verbatim.
const char* const kRefusal =
    "Missing paramters. You must specify an input file name, a threshold, an optimization "
    "option and one or at least one cutoff value for fnr or sensitivity.\n";

// Tab-separated with CRLF line ends and a header; every record has selector 1. With -t 0.05 the
// four records whose signal is below 0.05 (a, b, c, f) match the reported "n negative=4".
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
    // With no arguments the parameter line is just the label and a tab.
    EXPECT_EQ(output.strOut, Banner() + "Paramaters:\t\n" + kRefusal);
    EXPECT_EQ(output.strErr, "");
    EXPECT_EQ(output.iStatus, 2);
}

TEST(Program, HelpEndsTheRunBeforeAnythingIsRead) {
    // The missing file is never opened: help ends the run first, with status 0 and nothing on
    // stderr.
    const Output output = RunProgram("-f /no/such/file -t 0.05 -o a -h -n 0.9");
    std::ostringstream help;
    PrintHelp(help);
    EXPECT_EQ(output.strOut, Banner() + help.str());
    // The help text carries no banner of its own, so the banner appears only once.
    EXPECT_EQ(help.str().find("Lumarra"), std::string::npos) << "one banner";
    EXPECT_NE(help.str().find("     maximize coverage (sensitiivity)\n"
                              "-o c\n"
                              "     minimize (1 - negative predictive value) / (coverage + 1)\n"
                              "     -d c\n"
                              "     Use of cross validation.\n"
                              "-l N     only the records whose selector column is N (when N is above 0)\n"
                              "-r SEED  repeatable cross-validation folds from this seed (else the clock seeds them)\n"
                              "-h       this help text (also /h, -? and ?)\n"
                              "\nExample:\n"
                              "fitting -f dataset.txt -n 0.95 -t 0.05 -o a >FittingResults.txt\n"),
              std::string::npos);
    EXPECT_EQ(output.strErr, "");
    EXPECT_EQ(output.iStatus, 0);
}

TEST(Program, RefusedRunShowsEveryArgument) {
    const Output output = RunProgram("-f /no/such/file -t abc -o a -n 0.9 stray");
    // The parameter line echoes every argument, including "stray", after a tab and a space. The
    // unreadable values follow the refusal text.
    EXPECT_EQ(output.strOut, Banner() + "Paramaters:\t -f /no/such/file -t abc -o a -n 0.9 stray\n" + kRefusal +
                                 "-t \"abc\" is not a number\n");
    EXPECT_EQ(output.iStatus, 2);
}

TEST(Program, RefusedRunNamesTheValuesItCannotRead) {
    const Output output = RunProgram("-f d.tsv -t 0,05 -o a -n 0.9 -r x");
    EXPECT_EQ(output.strOut, Banner() + "Paramaters:\t -f d.tsv -t 0,05 -o a -n 0.9 -r x\n" + kRefusal +
                                 "-t \"0,05\" is not a number\n-r \"x\" is not a number\n");
    EXPECT_EQ(output.strErr, "");
    EXPECT_EQ(output.iStatus, 2);
}

// Writes to /dev/full fail with "No space left on device", and ">&-" closes stdout so writes fail
// with "Bad file descriptor". The binary is run directly because the stdout redirect differs per
// case; each "2>" truncates the shared stderr file.
TEST(Program, WriteErrorsEndWithStatusOne) {
    const kestrel::testing::ScratchDir dir;
    const std::string strFile = dir.Write("small.tsv", kDataset);
    struct Case {
        std::string strArgs;
        std::string strRedirect;
        std::string strError;
    };
    const Case kCases[] = {
        {"-f " + strFile + " -t 0.2 -n 0.9 -o a", ">/dev/full", "No space left on device"},
        {"-f " + strFile + " -t 0.2 -n 0.9 -o a -d c", ">&-", "Bad file descriptor"},
        {"-h", ">/dev/full", "No space left on device"},
        {"-t 0.2", ">/dev/full", "No space left on device"},  // refused: its message is lost too
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.strArgs + " " + c.strRedirect);
        const std::string strErr = dir.File("stderr.txt");
        const int iStatus =
            std::system((std::string(FITTING_BIN) + " " + c.strArgs + " " + c.strRedirect + " 2>" + strErr).c_str());
        EXPECT_EQ(WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1, 1);
        EXPECT_EQ(ReadFile(strErr), "fitting: cannot write to standard output: " + c.strError + "\n");
    }
}

// Each case reaches the fitting stage yet has no record to use. Stdout holds only the banner and
// the parameter line, while stderr names the file and the reason.
TEST(Program, NothingToFitPrintsNoCutoff) {
    const kestrel::testing::ScratchDir dir;
    const std::string strRecords = dir.Write("records.tsv", kDataset);
    struct Case {
        std::string strFile;
        std::string strSelector;
        std::string strError;
    };
    const Case kCases[] = {
        {dir.Write("empty.tsv", ""), "", ": no records to fit"},
        {dir.Write("header.tsv", "name\tsel\tsignal\tsim\tstr\terg\r\n"), "", ": no records to fit"},
        {dir.Write("blank.tsv", "header\n\n \r\n"), " -l 3", ": no records to fit"},
        {strRecords, " -l 7", ": no record has selector 7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.strFile + c.strSelector);
        const std::string strArgs = "-f " + c.strFile + " -t 0.05 -n 0.9 -o a" + c.strSelector;
        const Output output = RunProgram(strArgs);
        EXPECT_EQ(output.strOut, Banner() + "Paramaters:\t " + strArgs + "\n");
        EXPECT_EQ(output.strErr, c.strFile + c.strError + "\n");
        EXPECT_EQ(output.iStatus, 1);
    }
    // Selectors 1, 0 and -4 all keep the seven records, which the "n TotalRelevent=\t7" line
    // shows.
    for (const char* szSelector : {" -l 1", " -l 0", " -l -4"}) {  // 0 and below select every record
        SCOPED_TRACE(szSelector);
        const Output output = RunProgram("-f " + strRecords + " -t 0.05 -n 0.9 -o a" + szSelector);
        EXPECT_EQ(output.iStatus, 0);
        EXPECT_NE(output.strOut.find("n negative=\t4\tn TotalRelevent=\t7\n"), std::string::npos);
    }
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
    // "-o nope" is read by its first letter, and without -d c the test set stays empty.
    const Output output = RunProgram("-f " + strFile + " -t 0.05 -n 0.99 -o nope");
    EXPECT_EQ(output.iStatus, 0);
    EXPECT_EQ(output.strErr, "");
    // Cutting at "n negative" drops the banner and the parameter line.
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
    // With -s and no -n the NPV bound is infinite, so a cut-off row is printed.
    EXPECT_NE(unbounded.strOut.find("\n\"Sim<=0.63,\"\t3\t4\t0.75\t2\t3\t0.667\t0.75\n"), std::string::npos)
        << unbounded.strOut;
    // "-n 2" makes the bound -1, which no cut-off can meet, so no quoted formula row appears.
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
    // "-r 1" and "-r 2" have the same length, so "n negative" starts at the same offset in both
    // outputs and one offset serves both.
    EXPECT_NE(first.strOut.substr(first.strOut.find("n negative")),
              RunProgram(strArgs + " -r 2").strOut.substr(first.strOut.find("n negative")));
}

}  // namespace
}  // namespace fitting
