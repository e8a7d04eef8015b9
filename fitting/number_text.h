#pragma once

#include <cstdint>
#include <string_view>

namespace fitting {

// A dataset field or an option value read as one number: the whole text, blanks and a carriage
// return around it aside, a '+' sign allowed where '-' is, a point for the decimals.
enum class NumberFault { None, NotANumber, NotWhole, OutOfRange };

template <class T>
struct NumberRead {
    T value{};
    NumberFault fault = NumberFault::None;

    explicit operator bool() const { return fault == NumberFault::None; }
};

// Finite values of single precision only.
NumberRead<float> ReadReal(std::string_view strText);
// A whole number within llMin..llMax; "1.5" and "1e2" are numbers but not whole ones.
NumberRead<long long> ReadWhole(std::string_view strText, long long llMin, long long llMax);

// The fault in words, to follow the quoted text: "is not a number" and so on.
const char* FaultText(NumberFault fault);

// The text without the blanks and carriage returns around it, as messages quote it.
std::string_view TrimBlanks(std::string_view strText);

}  // namespace fitting
