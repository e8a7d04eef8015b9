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
    std::optional<std::uint32_t> iSeed;  // -r; the clock seeds the folds without it
};

// vArgs are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& vArgs);

// A run needs a file, a threshold, an option and at least one of the two bounds.
bool IsRunRefused(const CommandLine& commandLine);

EstimatorSettings MakeSettings(const CommandLine& commandLine);

void PrintBanner(std::ostream& out);
void PrintHelp(std::ostream& out);

// The whole program; returns its exit status: 0 after a run or the help text, 1 when the
// dataset cannot be read, 2 when the run is refused for missing parameters.
int RunFitting(const std::vector<std::string>& vArgs, std::ostream& out, std::ostream& err);

}  // namespace fitting
