#pragma once
#include <string>
#include <string_view>

namespace kestrel {

// Text from the input as HTML text or attribute value: & < > " ' as character references.
// Bytes that are no UTF-8, and control characters but tab and line end, become U+FFFD.
std::string HtmlEscaped(std::string_view str);

// Text as a quoted JSON string that may stand inside a <script> element: besides JSON's own
// escapes, < > & and U+2028/U+2029 are written as \u escapes, so that no "</script>" or
// "<!--" can end or change the element. Bytes that are no UTF-8 become U+FFFD.
std::string JsonString(std::string_view str);

}  // namespace kestrel
