/*
 * Gathers what the HTML report shows about a run, hashing the gene file at call time and putting a
 * placeholder in place of the hash when the file cannot be read.
 */
#include "design/html_report_page.h"

#include "design/sha256.h"
#include "settings/parameter_options.h"

namespace kestrel {

HtmlRunFacts HtmlRunFactsOf(const std::string& strGenePath, const DesignParameters& params,
                            std::vector<std::string> vWarnings, const std::string& strProgram,
                            const std::string& strWorkers) {
    return {strGenePath,
            Sha256OfFile(strGenePath).value_or("(the file cannot be read)"),
            strProgram,
            strWorkers,
            ParameterOptions(params),
            std::move(vWarnings)};
}

}  // namespace kestrel
