/*
 * Converts numbers to and from text through std::to_chars and std::from_chars, which ignore the
 * locale. The formatters share ToChars, which writes into a stack buffer and copies out the
 * written stretch. The readers share FromChars, which turns from_chars errors and unread
 * characters into a NumberFault. IntegerFromText then adds its bounds check and RealFromText its
 * finiteness check. FaultText gives the words that follow the faulty text in a message.
 */
#include "model/number_text.h"

#include <charconv>
#include <cmath>

namespace kestrel {
namespace {

template <class... Format>
std::string ToChars(double d, Format... format) {
    char szBuffer[512];  // room for any double in fixed notation
    // to_chars writes no terminator, so result.ptr alone marks where the text ends.
    const auto result = std::to_chars(szBuffer, szBuffer + sizeof szBuffer, d, format...);
    return std::string(szBuffer, result.ptr);
}

template <class T>
NumberRead<T> FromChars(std::string_view str) {
    NumberRead<T> read;
    // An empty string gives invalid_argument; "12x" parses 12 and leaves pEnd on 'x', so it is
    // TrailingText.
    const auto [pEnd, error] = std::from_chars(str.data(), str.data() + str.size(), read.value);
    if (error == std::errc::invalid_argument)
        read.fault = NumberFault::NotANumber;
    else if (error == std::errc::result_out_of_range)
        read.fault = NumberFault::OutOfRange;
    else if (pEnd != str.data() + str.size())
        read.fault = NumberFault::TrailingText;
    return read;
}

}  // namespace

std::string FormatFixed(double d, int iDigits) { return ToChars(d, std::chars_format::fixed, iDigits); }

std::string FormatSignificant(double d, int iDigits) { return ToChars(d, std::chars_format::general, iDigits); }

std::string FormatShortest(double d) { return ToChars(d); }

std::string FormatHexByte(unsigned char by) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // The high nibble comes first, and both digits are always written: 10 gives "0x0A", 255
    // "0xFF".
    return {'0', 'x', kDigits[by >> 4], kDigits[by & 0xF]};
}

std::string Counted(long long n, const std::string& strWhat) {
    // Only exactly 1 takes the singular: 0 gives "0 genes".
    return std::to_string(n) + " " + strWhat + (n == 1 ? "" : "s");
}

NumberRead<long long> IntegerFromText(std::string_view str, long long llMin, long long llMax) {
    NumberRead<long long> read = FromChars<long long>(str);
    // The bounds are checked only after a clean parse, so "300" with 0..255 keeps value 300 and
    // becomes OutOfRange.
    if (read && (read.value < llMin || read.value > llMax)) read.fault = NumberFault::OutOfRange;
    return read;
}

NumberRead<double> RealFromText(std::string_view str) {
    NumberRead<double> read = FromChars<double>(str);
    // from_chars accepts "inf" and "nan" without error, so this check is what refuses them.
    if (read && !std::isfinite(read.value)) read.fault = NumberFault::NotFinite;
    return read;
}

const char* FaultText(NumberFault fault) {
    switch (fault) {
        case NumberFault::None: return "is a number";
        case NumberFault::NotANumber: return "is not a number";
        case NumberFault::TrailingText: return "has text after the number";
        case NumberFault::NotFinite: return "is not a finite number";
        case NumberFault::OutOfRange: return "is out of range";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

}  // namespace kestrel
