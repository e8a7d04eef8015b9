// A whole design of a tiny gene file: the first two bytes pick the probe length, the largest
// shared stretch and the target range; the rest is the file. Single-threaded and multithreaded
// runs must select the same probes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "design/design_run.h"
#include "input/gene_file.h"
#include "input/input_warnings.h"
#include "tests/support/scratch_dir.h"

namespace {

class Quiet : public kestrel::IMessageSink, public kestrel::IDesignObserver {
public:
    void ShowMessage(const std::string&) override {}
    void OnProgress(const kestrel::DesignProgress&) override {}
    void Trace(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize < 2 || nSize > 2048) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(pData) + 2, nSize - 2));
    kestrel::GeneFile file = kestrel::ReadGeneStream(in);
    if (file.status != kestrel::GeneFileStatus::Read || file.text.vGenes.size() > 16) return 0;
    Quiet quiet;
    kestrel::CKestrelDoc doc(quiet);
    static const kestrel::testing::ScratchDir dir;
    doc.strInputPath = dir.File("fuzz.fa");  // the report goes beside it
    doc.vGenes = std::move(file.text.vGenes);
    doc.fileNotes = std::move(file.text.notes);
    doc.params.iProbeLength = 8 + pData[0] % 57;
    doc.params.iMaxContigMatch = 11 + pData[1] % 24;
    doc.params.bAllSequences = (pData[1] & 0x80) == 0;
    doc.params.iSeqFrom = 1 + (pData[1] >> 5) % 3;
    doc.params.iSeqTo = doc.params.iSeqFrom + pData[0] % 4;
    kestrel::InputWarnings(doc.Input());
    kestrel::DesignRunOptions options;
    options.iThreads = 1;
    if (kestrel::RunDesign(doc, quiet, options) != kestrel::DesignOutcome::Designed && !doc.vGenes.empty())
        std::abort();
    const std::vector<kestrel::ProbeRecord> vSingle = doc.result.vProbes;
    options.iThreads = 3;
    kestrel::RunDesign(doc, quiet, options);
    if (doc.result.vProbes.size() != vSingle.size()) std::abort();
    for (std::size_t i = 0; i < vSingle.size(); ++i)
        if (vSingle[i].iGene != doc.result.vProbes[i].iGene || vSingle[i].iStart != doc.result.vProbes[i].iStart ||
            vSingle[i].bSelected != doc.result.vProbes[i].bSelected)
            std::abort();
    return 0;
}
