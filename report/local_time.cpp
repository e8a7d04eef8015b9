/*
 * Formats the current local time with the C locale's day and month names, returning an empty
 * string if localtime_r fails or the text exceeds 127 characters.
 */
#include "report/local_time.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace kestrel {

std::string FormatLocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return {};
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, "%H:%M:%S %A, %B %d, %Y");
    std::string str = out.str();
    if (str.size() > 127) str.clear();
    return str;
}

}  // namespace kestrel
