#pragma once
#include <string>
#include <vector>

namespace kestrel {

// The fields of a tab-separated line: one more than its tabs, empty ones kept.
std::vector<std::string> SplitTabs(const std::string& str);

}  // namespace kestrel
