#pragma once
#include <string>

namespace kestrel {

// Every option with its default and its range, and the rules across values by name.
std::string HelpText();

}  // namespace kestrel
