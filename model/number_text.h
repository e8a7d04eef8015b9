#pragma once
#include <string>
#include <string_view>

namespace kestrel {

// Numbers as text, alike under every locale: the outputs, the shard files and the messages are
// read by scripts and by the program again, on other machines.

std::string FormatFixed(double d, int iDigits);        // "%.<iDigits>f"
std::string FormatSignificant(double d, int iDigits);  // "%.<iDigits>g"
std::string FormatShortest(double d);                  // the shortest text that reads back the same double
std::string FormatHexByte(unsigned char by);           // "0x%02X"
// n and what it counts, in the plural unless n is 1: "1 gene", "2 genes".
std::string Counted(long long n, const std::string& strWhat);

// What keeps a text from being the one number that was asked for.
enum class NumberFault { None, NotANumber, TrailingText, NotFinite, OutOfRange };

template <class T>
struct NumberRead {
    T value{};
    NumberFault fault = NumberFault::None;

    explicit operator bool() const { return fault == NumberFault::None; }
};

// The whole text as one number in the forms the formatters write: no blanks, no '+' sign, a
// point for the decimals. A real outside the double range or not finite ("inf", "nan") and an
// integer outside llMin..llMax are refused.
NumberRead<long long> IntegerFromText(std::string_view str, long long llMin, long long llMax);
NumberRead<double> RealFromText(std::string_view str);

// The fault in words, to follow the text that has it: "is not a number" and so on.
const char* FaultText(NumberFault fault);

}  // namespace kestrel
