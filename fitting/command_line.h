#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fitting/estimator.h"

namespace fitting {

struct CommandLine {
    bool bHelp = false;
    std::string strFile;
    float fThreshold = -1.0f;
    float fMinNpv = 2.0f;
    bool bNpvGiven = false;
    float fMinCoverage = -1.0f;
    Option option = Option::None;
    bool bCrossValidation = false;
    int iSelector = -1;
    std::optional<std::uint32_t> iSeed;   // -r; the clock seeds the folds without it
    std::vector<std::string> vBadValues;  // "-t \"abc\" is not a number": each one refuses the run
};

// vArgs are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& vArgs);

// A run needs a file, a threshold, an option and at least one of the two bounds, and no value
// that could not be read.
bool IsRunRefused(const CommandLine& commandLine);

EstimatorSettings MakeSettings(const CommandLine& commandLine);

void PrintBanner(std::ostream& out);
void PrintHelp(std::ostream& out);  // the usage that follows the banner

// "FILE: no records to fit" for a dataset without records, "FILE: no record has selector N"
// when -l keeps none of them; none when there is something to fit.
std::optional<std::string> NothingToFit(const Dataset& data, int iSelector, const std::string& strFile);

// The whole program; returns its exit status: 0 after a run or the help text; 1 when the
// dataset cannot be read, holds nothing to fit, or out cannot be written (each with a line on
// err); 2 when the run is refused for missing parameters or a value that cannot be read.
int RunFitting(const std::vector<std::string>& vArgs, std::ostream& out, std::ostream& err);

}  // namespace fitting
