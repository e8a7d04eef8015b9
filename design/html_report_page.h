#pragma once
#include <string>

#include "design/kestrel_doc.h"

namespace kestrel {

// The HTML report of the document's last design (see HtmlReportText): the gene file and its
// SHA-256, the parameters as the kestrel-design options that set them, the input warnings.
// strProgram names the program and its version, strWorkers who searched.
std::string HtmlReportPage(const CKestrelDoc& doc, const std::string& strProgram, const std::string& strWorkers);

}  // namespace kestrel
