#pragma once

namespace kestrel {

// The style sheet and the script of the HTML report; the script draws the tables and charts
// from the JSON in the element "kestrel-data".
extern const char kHtmlPageStyle[];
extern const char kHtmlPageScript[];

}  // namespace kestrel
