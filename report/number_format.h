#pragma once
#include <string>

namespace kestrel {

// Numbers as the outputs print them, whatever the program's locale: outputs are read by scripts.
std::string FormatFixed(double d, int iDigits);  // "%.<iDigits>f"
std::string FormatShortest(double d);            // shortest text that reads back the same double

}  // namespace kestrel
