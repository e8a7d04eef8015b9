#pragma once
#include <string>
#include <vector>

#include "model/design_parameters.h"
#include "report/html_report.h"

namespace kestrel {

// What the HTML report tells of a design of the gene file at strGenePath besides its result:
// the file and its SHA-256 (read now), the parameters as the kestrel-design options that set
// them, the input warnings; strProgram names the program and its version, strWorkers who searched.
HtmlRunFacts HtmlRunFactsOf(const std::string& strGenePath, const DesignParameters& params,
                            std::vector<std::string> vWarnings, const std::string& strProgram,
                            const std::string& strWorkers);

}  // namespace kestrel
