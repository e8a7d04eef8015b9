#pragma once
#include <string>

namespace kestrel {

// The current local time as "%H:%M:%S %A, %B %d, %Y" in the C locale, whatever the
// program's locale: reports are read by scripts.
std::string FormatLocalTimeNow();

}  // namespace kestrel
