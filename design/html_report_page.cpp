#include "design/html_report_page.h"

#include "design/input_warnings.h"
#include "design/sha256.h"
#include "report/html_report.h"
#include "settings/parameter_options.h"

namespace kestrel {

std::string HtmlReportPage(const CKestrelDoc& doc, const std::string& strProgram, const std::string& strWorkers) {
    const HtmlRunFacts run{doc.strInputPath,
                           Sha256OfFile(doc.strInputPath).value_or("(the file cannot be read)"),
                           strProgram,
                           strWorkers,
                           ParameterOptions(doc.params),
                           InputWarnings(doc)};
    return HtmlReportText({run, doc.vGenes, doc.result, doc.params.iProbeLength});
}

}  // namespace kestrel
