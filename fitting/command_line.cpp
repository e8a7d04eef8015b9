/*
 * Turns the program's arguments into settings, decides whether a run may go ahead, and drives one
 * fitting run from banner to results. RunFitting wraps Run so that a failed write to out becomes a
 * line on err and status 1. Run prints the banner, echoes the arguments, refuses a run with
 * missing or unreadable values before any file is opened, then reads the dataset and hands it,
 * with the settings from MakeSettings, to a ParameterEstimator. Parsing skips arguments it does
 * not know and collects each unreadable value instead of stopping at it.
 */
#include "fitting/command_line.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "fitting/number_text.h"

namespace fitting {
namespace {

// Returned when the dataset cannot be read or holds nothing to fit, and when a write to out fails.
constexpr int kFailedStatus = 1;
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

// Printed line by line after the banner when a help flag is seen; with -d, only a value that
// starts with c turns cross validation on.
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
    "-o c",
    "     minimize (1 - negative predictive value) / (coverage + 1)",
    "     -d c",
    "     Use of cross validation.",
    "-l N     only the records whose selector column is N (when N is above 0)",
    "-r SEED  repeatable cross-validation folds from this seed (else the clock seeds them)",
    "-h       this help text (also /h, -? and ?)",
    "",
    "Example:",
    "fitting -f dataset.txt -n 0.95 -t 0.05 -o a >FittingResults.txt",
};

bool IsHelpFlag(const std::string& strArg) {
    return strArg == "-h" || strArg == "/h" || strArg == "-?" || strArg == "?";
}

// Builds the message kept in vBadValues: for option t, value abc and reason R it gives -t "abc" R.
std::string BadValue(char cOption, const std::string& strValue, const char* szWhy) {
    return std::string("-") + cOption + " \"" + strValue + "\" " + szWhy;
}

// A value that is not a number as a whole is named and leaves the setting as it was.
std::optional<std::string> SetReal(char cOption, const std::string& strValue, float& fValue) {
    const NumberRead<float> read = ReadReal(strValue);
    if (!read) return BadValue(cOption, strValue, FaultText(read.fault));
    fValue = read.value;
    return std::nullopt;
}

// The bounds handed to ReadWhole are T's own limits, so the value is checked against the range of
// the field it sets: int for -l, 32-bit unsigned for -r.
template <class T>
std::optional<std::string> SetWhole(char cOption, const std::string& strValue, T& value) {
    const NumberRead<long long> read =
        ReadWhole(strValue, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!read) return BadValue(cOption, strValue, FaultText(read.fault));
    value = static_cast<T>(read.value);
    return std::nullopt;
}

// Only the first letter of the word counts.
std::optional<Option> OptionFromWord(const std::string& strWord) {
    // An empty word gives '\0', which matches no case, so an empty -o value is reported as bad;
    // "sens" selects MaxCoverage just as "s" does.
    switch (strWord.empty() ? '\0' : strWord[0]) {
        case 's': return Option::MaxCoverage;
        case 'n': return Option::MaxNpv;
        case 'c': return Option::MinErrorPerCoverage;
        case 'a': return Option::Automatic;
        default: return std::nullopt;
    }
}

// cOption is the letter after the dash; the result is a message for a value that cannot be used,
// or nothing. -f takes its value as given, and -d ignores any value not starting with c.
std::optional<std::string> ApplyOption(CommandLine& commandLine, char cOption, const std::string& strValue) {
    switch (cOption) {
        case 'f': commandLine.strFile = strValue; break;
        case 't': return SetReal(cOption, strValue, commandLine.fThreshold);
        // bNpvGiven is set before the value is read; a value that fails still leaves its message
        // in vBadValues, which refuses the run anyway.
        case 'n': commandLine.bNpvGiven = true; return SetReal(cOption, strValue, commandLine.fMinNpv);
        case 's': return SetReal(cOption, strValue, commandLine.fMinCoverage);
        case 'o':
            if (const std::optional<Option> option = OptionFromWord(strValue)) {
                commandLine.option = *option;
                break;
            }
            return BadValue(cOption, strValue, "does not begin with s, n, c or a");
        case 'd':
            if (!strValue.empty() && strValue[0] == 'c') commandLine.bCrossValidation = true;
            break;
        case 'l': return SetWhole(cOption, strValue, commandLine.iSelector);
        // The seed is read into a local first, so iSeed stays empty unless the whole value reads;
        // an unreadable seed never becomes 0.
        case 'r': {
            std::uint32_t iSeed = 0;
            if (auto error = SetWhole(cOption, strValue, iSeed)) return error;
            commandLine.iSeed = iSeed;
            break;
        }
    }
    return std::nullopt;
}

// Only exact matches count, so "-t0.5" is not seen as -t and is skipped like any unknown argument.
bool TakesValue(const std::string& strArg) {
    static const std::string kOptions[] = {"-o", "-t", "-l", "-n", "-f", "-d", "-s", "-r"};
    for (const std::string& strOption : kOptions)
        if (strArg == strOption) return true;
    return false;
}

void PrintLines(std::ostream& out, const auto& vLines) {
    for (const char* szLine : vLines) out << szLine << '\n' << std::flush;
}

// The clock's tick count since its epoch, cut to its low 32 bits by the conversion.
std::uint32_t ClockSeed() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& vArgs) {
    CommandLine commandLine;
    for (std::size_t i = 0; i < vArgs.size(); ++i) {
        // A help flag ends parsing at once; the arguments after it are never read, and the caller
        // prints help without checking the rest.
        if (IsHelpFlag(vArgs[i])) {
            commandLine.bHelp = true;
            return commandLine;
        }
        // An option given last, with no value after it, is ignored. For the arguments -t -f x, -t
        // takes "-f" as its value and i moves past it, so x is skipped and strFile stays empty.
        if (TakesValue(vArgs[i]) && i + 1 < vArgs.size()) {
            if (auto error = ApplyOption(commandLine, vArgs[i][1], vArgs[i + 1]))
                commandLine.vBadValues.push_back(std::move(*error));
            ++i;
        }
    }
    return commandLine;
}

// The defaults of -1 for the threshold and Option::None mark values never given, so a run without
// -t or -o is refused, as is one with an explicitly negative threshold.
bool IsRunRefused(const CommandLine& commandLine) {
    return !commandLine.vBadValues.empty() || commandLine.strFile.empty() || commandLine.fThreshold < 0.0f ||
           (commandLine.fMinNpv < 0.0f && commandLine.fMinCoverage < 0.0f) || commandLine.option == Option::None;
}

// The minimum NPV becomes a bound on 1 - NPV: -n 0.95 gives a bound of about 0.05. The other
// settings are copied as given.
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

void PrintHelp(std::ostream& out) { PrintLines(out, kUsage); }

// Records are tested with TakesPart, so a selector of 0 or below accepts every record and only an
// empty dataset yields a message.
std::optional<std::string> NothingToFit(const Dataset& data, int iSelector, const std::string& strFile) {
    if (data.vRecords.empty()) return strFile + ": no records to fit";
    for (const DatasetRecord& record : data.vRecords)
        if (TakesPart(record, iSelector)) return std::nullopt;
    return strFile + ": no record has selector " + std::to_string(iSelector);
}

namespace {

int Run(const std::vector<std::string>& vArgs, std::ostream& out, std::ostream& err) {
    // The banner comes first in every run, the help text included.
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
               "sensitivity.\n";
        for (const std::string& strBad : commandLine.vBadValues) out << strBad << '\n';
        out << std::flush;
        return kRefusedStatus;
    }
    ParameterEstimator estimator(MakeSettings(commandLine));
    try {
        Dataset data = ReadDatasetFile(commandLine.strFile);
        // The message is thrown as a DatasetError so that it shares the handler that writes it to
        // err and returns 1.
        if (auto strNothing = NothingToFit(data, commandLine.iSelector, commandLine.strFile))
            throw DatasetError(*strNothing);
        estimator.SetDataset(std::move(data));
    } catch (const DatasetError& error) {
        err << error.what() << '\n' << std::flush;
        return kFailedStatus;
    }
    // The clock seeds the folds only when -r was not given.
    estimator.Run(out, commandLine.iSeed.value_or(ClockSeed()));
    return 0;
}

}  // namespace

int RunFitting(const std::vector<std::string>& vArgs, std::ostream& out, std::ostream& err) {
    // The results are all there is: a write that fails ends the run at once with a message.
    const std::ios_base::iostate exceptions = out.exceptions();
    // With badbit in the mask, any failed write inside Run throws, so the run stops at that write
    // instead of going on with its results lost.
    out.exceptions(std::ios_base::badbit);
    int iStatus = kFailedStatus;
    std::optional<int> iWriteErrno;
    try {
        iStatus = Run(vArgs, out, err);
        out.flush();
    } catch (const std::exception&) {
        // libstdc++ throws a type of its older ABI that a handler of std::ios_base::failure misses.
        if (!out.bad()) throw;
        // errno is taken at once, before later calls can change it.
        iWriteErrno = errno;
    }
    // Before err is written: it may be tied to out, which it flushes first.
    out.clear();
    out.exceptions(exceptions);
    if (!iWriteErrno) return iStatus;
    err << "fitting: cannot write to standard output: " << std::strerror(*iWriteErrno) << '\n' << std::flush;
    return kFailedStatus;
}

}  // namespace fitting
