#include "fitting/command_line.h"

#include <chrono>
#include <limits>
#include <sstream>

namespace fitting {
namespace {

constexpr int kRefusedStatus = 2;  // a run refused for missing parameters is no success

// The title block opens every run and the help text.
constexpr const char* kTitle[] = {
    "Lumarra Parameter Estimator",
    "Version 1.0",
    "Reference: Kestrel project, \"Fitting the cut-offs of oligonucleotide probe design",
    "criteria to measured hybridisation signals\", part of the Kestrel probe design suite",
    "documentation.",
    "Contact: the Kestrel maintainers, through the project's issue tracker.",
    "Notice: this program comes with no warranty; check its cut-offs before a design uses them.",
    "Credits: written as part of the Kestrel probe design suite.",
    "Thanks to everyone who measured the signals that the criteria are fitted to.",
    "",
};

constexpr const char* kUsage[] = {
    "-f fileNameWithPath",
    "-n MinNegativePredictiveValue",
    "-t SignalThreshold",
    "-s MinCoverage",
    "-o a",
    "     Automatic. A two step process:",
    "     First maximum coverage is sought.",
    "     Then maximal negative predictive value with coverage bigger than 90% of the",
    "     maximum coverage is pursued.",
    "-o n",
    "     maximize negative predictive value",
    "-o s",
    "     maximize coverage (sensitiivity)",
    "     -d c",
    "     Use of cross validation.",
    "-r SEED  repeatable cross-validation folds from this seed (else the clock seeds them)",
    "",
    "Example:",
    "fitting -f dataset.txt -n 0.95 -t 0.05 -o a >FittingResults.txt",
};

bool IsHelpFlag(const std::string& strArg) {
    return strArg == "-h" || strArg == "/h" || strArg == "-?" || strArg == "?";
}

// Stream extraction of the leading number; a text without one leaves the value unchanged.
template <typename T>
void ReadNumber(const std::string& strText, T& value) {
    std::istringstream in(strText);
    T read{};
    if (in >> read) value = read;
}

Option OptionFromWord(const std::string& strWord, Option current) {
    switch (strWord.empty() ? '\0' : strWord[0]) {
        case 's': return Option::MaxCoverage;
        case 'n': return Option::MaxNpv;
        case 'c': return Option::MinErrorPerCoverage;
        case 'a': return Option::Automatic;
        default: return current;
    }
}

void ApplyOption(CommandLine& commandLine, char cOption, const std::string& strValue) {
    switch (cOption) {
        case 'f': commandLine.strFile = strValue; break;
        case 't': ReadNumber(strValue, commandLine.fThreshold); break;
        case 'n':
            ReadNumber(strValue, commandLine.fMinNpv);
            commandLine.bNpvGiven = true;
            break;
        case 's': ReadNumber(strValue, commandLine.fMinCoverage); break;
        case 'o': commandLine.option = OptionFromWord(strValue, commandLine.option); break;
        case 'd':
            if (!strValue.empty() && strValue[0] == 'c') commandLine.bCrossValidation = true;
            break;
        case 'l': ReadNumber(strValue, commandLine.iSelector); break;
        case 'r': {
            long long iSeed = 0;
            std::istringstream in(strValue);
            if (in >> iSeed) commandLine.iSeed = static_cast<std::uint32_t>(iSeed);
            break;
        }
    }
}

bool TakesValue(const std::string& strArg) {
    static const std::string kOptions[] = {"-o", "-t", "-l", "-n", "-f", "-d", "-s", "-r"};
    for (const std::string& strOption : kOptions)
        if (strArg == strOption) return true;
    return false;
}

void PrintLines(std::ostream& out, const auto& vLines) {
    for (const char* szLine : vLines) out << szLine << '\n' << std::flush;
}

std::uint32_t ClockSeed() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& vArgs) {
    CommandLine commandLine;
    for (std::size_t i = 0; i < vArgs.size(); ++i) {
        if (IsHelpFlag(vArgs[i])) {
            commandLine.bHelp = true;
            return commandLine;
        }
        if (TakesValue(vArgs[i]) && i + 1 < vArgs.size()) {
            ApplyOption(commandLine, vArgs[i][1], vArgs[i + 1]);
            ++i;
        }
    }
    return commandLine;
}

bool IsRunRefused(const CommandLine& commandLine) {
    return commandLine.strFile.empty() || commandLine.fThreshold < 0.0f ||
           (commandLine.fMinNpv < 0.0f && commandLine.fMinCoverage < 0.0f) || commandLine.option == Option::None;
}

EstimatorSettings MakeSettings(const CommandLine& commandLine) {
    EstimatorSettings settings;
    settings.fThreshold = commandLine.fThreshold;
    // Without -n the NPV is not bounded at all (its default 2.0 would make it unreachable).
    settings.fNpvBound = commandLine.bNpvGiven ? 1.0f - commandLine.fMinNpv : std::numeric_limits<float>::infinity();
    settings.fMinCoverage = commandLine.fMinCoverage;
    settings.option = commandLine.option;
    settings.bCrossValidation = commandLine.bCrossValidation;
    settings.iSelector = commandLine.iSelector;
    return settings;
}

void PrintBanner(std::ostream& out) { PrintLines(out, kTitle); }

void PrintHelp(std::ostream& out) {
    PrintLines(out, kTitle);
    PrintLines(out, kUsage);
}

int RunFitting(const std::vector<std::string>& vArgs, std::ostream& out, std::ostream& err) {
    PrintBanner(out);
    const CommandLine commandLine = ParseCommandLine(vArgs);
    if (commandLine.bHelp) {
        PrintHelp(out);
        return 0;
    }
    // "Paramaters", "paramters", "sensitiivity", "TotalRelevent" are kept on purpose; the list of
    // the suite's kept spellings is in report/report_writer.cpp.
    out << "Paramaters:\t";
    for (const std::string& strArg : vArgs) out << ' ' << strArg;
    out << '\n' << std::flush;
    if (IsRunRefused(commandLine)) {
        out << "Missing paramters. You must specify an input file name, a threshold, an "
               "optimization option and one or at least one cutoff value for fnr or "
               "sensitivity.\n"
            << std::flush;
        return kRefusedStatus;
    }
    ParameterEstimator estimator(MakeSettings(commandLine));
    try {
        estimator.SetDataset(ReadDatasetFile(commandLine.strFile));
    } catch (const DatasetError& error) {
        err << error.what() << '\n' << std::flush;
        return 1;
    }
    estimator.Run(out, commandLine.iSeed.value_or(ClockSeed()));
    return 0;
}

}  // namespace fitting
