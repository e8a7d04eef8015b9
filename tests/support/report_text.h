#pragma once
#include <regex>
#include <string>

namespace kestrel::testing {

// The report with the values of its clock lines ("Creation Time", "Time Started", "Time Finished")
// replaced by TIME and every other byte kept: two runs of one design then give the same text.
inline std::string WithoutClockLines(const std::string& strReport) {
    static const std::regex clock("(Creation Time|Time Started|Time Finished)\t[^\r\n]*");
    return std::regex_replace(strReport, clock, "$1\tTIME");
}

}  // namespace kestrel::testing
