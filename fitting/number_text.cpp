/*
 * Reads dataset fields and option values as numbers with std::from_chars, after trimming blanks
 * and a sign '+', and sorts each failure into a NumberFault that FaultText puts in words.
 * ReadWhole falls back on ReadReal to tell text that is no number at all from a number that is not
 * whole.
 */
#include "fitting/number_text.h"

#include <charconv>
#include <cmath>

namespace fitting {
namespace {

// The trimmed text without a '+' that stands for a sign; empty when nothing is left to read.
std::string_view Unsigned(std::string_view strText) {
    std::string_view str = TrimBlanks(strText);
    // The '+' is dropped only when a non-sign follows it, so "+-1", "++1" and a lone "+" keep it
    // and then fail to parse.
    if (str.size() > 1 && str[0] == '+' && str[1] != '-' && str[1] != '+') str.remove_prefix(1);
    return str;
}

}  // namespace

std::string_view TrimBlanks(std::string_view strText) {
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t iFirst = strText.find_first_not_of(kBlanks);
    if (iFirst == std::string_view::npos) return {};
    // The last non-blank always exists once a first was found; "  12\r" gives iFirst 2, last 3, so
    // substr(2, 2) is "12".
    return strText.substr(iFirst, strText.find_last_not_of(kBlanks) - iFirst + 1);
}

NumberRead<float> ReadReal(std::string_view strText) {
    const std::string_view str = Unsigned(strText);
    NumberRead<float> read;
    const auto [pEnd, error] = std::from_chars(str.data(), str.data() + str.size(), read.value);
    // Text left over after the number outranks an out-of-range error, so "1e99x" is NotANumber;
    // empty text is NotANumber too.
    if (str.empty() || pEnd != str.data() + str.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        read.fault = NumberFault::NotANumber;
    else if (error == std::errc::result_out_of_range)
        read.fault = NumberFault::OutOfRange;
    else if (!std::isfinite(read.value))  // "inf" and "nan" are words, not measurements
        read.fault = NumberFault::NotANumber;
    return read;
}

NumberRead<long long> ReadWhole(std::string_view strText, long long llMin, long long llMax) {
    const std::string_view str = Unsigned(strText);
    NumberRead<long long> read;
    const auto [pEnd, error] = std::from_chars(str.data(), str.data() + str.size(), read.value);
    // An out-of-range error on the whole text, such as twenty nines, is OutOfRange before the
    // llMin..llMax check is reached.
    if (!str.empty() && pEnd == str.data() + str.size() && error == std::errc::result_out_of_range)
        read.fault = NumberFault::OutOfRange;
    else if (str.empty() || pEnd != str.data() + str.size() || error != std::errc())
        read.fault = ReadReal(str).fault == NumberFault::NotANumber ? NumberFault::NotANumber : NumberFault::NotWhole;
    else if (read.value < llMin || read.value > llMax)
        read.fault = NumberFault::OutOfRange;
    return read;
}

const char* FaultText(NumberFault fault) {
    switch (fault) {
        case NumberFault::None: return "is a number";
        case NumberFault::NotANumber: return "is not a number";
        case NumberFault::NotWhole: return "is not a whole number";
        case NumberFault::OutOfRange: return "is out of range";
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}

}  // namespace fitting
