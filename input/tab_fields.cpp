/*
 * Splits at each tab and keeps empty fields: "a\t\tb" gives "a", "", "b", and "" gives one empty
 * field.
 */
#include "input/tab_fields.h"

namespace kestrel {

std::vector<std::string> SplitTabs(const std::string& str) {
    std::vector<std::string> vFields;
    std::size_t iFrom = 0;
    for (std::size_t iTab; (iTab = str.find('\t', iFrom)) != std::string::npos; iFrom = iTab + 1)
        vFields.push_back(str.substr(iFrom, iTab - iFrom));
    vFields.push_back(str.substr(iFrom));
    return vFields;
}

}  // namespace kestrel
