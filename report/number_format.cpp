/*
 * Formats doubles with std::to_chars, which ignores the locale, into a stack buffer. FormatFixed
 * rounds to iDigits decimals; FormatShortest writes the shortest text that parses back to the same
 * double.
 */
#include "report/number_format.h"

#include <charconv>

namespace kestrel {
namespace {

template <class... Format>
std::string ToChars(double d, Format... format) {
    char szBuffer[512];  // room for any double in fixed notation
    const auto result = std::to_chars(szBuffer, szBuffer + sizeof szBuffer, d, format...);
    return std::string(szBuffer, result.ptr);
}

}  // namespace

std::string FormatFixed(double d, int iDigits) { return ToChars(d, std::chars_format::fixed, iDigits); }

std::string FormatShortest(double d) { return ToChars(d); }

}  // namespace kestrel
