// The shard reader and the merge checks on any bytes. The input holds one or more shard texts, each
// starting at a line "kestrel-shard..."; each gets the end line whose checksum fits it, so that
// mutations reach the parser rather than stop at the checksum. The genes are kGenes, those of the
// seeds (corpus/fuzz_shard_file holds shard files that kestrel-design wrote from a file with exactly
// these bytes, one file per merge, its shards one after another). A shard that is read writes back a
// text that reads the same; a merge that is accepted holds only records that fit the genes, and the
// design finishes on it.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_run.h"
#include "input/gene_file.h"
#include "shards/sha256.h"
#include "shards/shard_file.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr char kGenes[] =
    ">f1_1\n"
    "GTTCACTATGCCAGGGCGACGACATTGCGGGTAGTGAGAGAGGCTCGGGTTACCATTATATACACCTGAAGGTACGAAACATAAATCGCCGTCAACGTCATTTCGAATCT\n"
    ">f1_2\n"
    "GTAGTCTAACCCAGGACGACGACATTGCGGGAAGTTCGAGAAGGTCGGGATCCTCTTATATATATCTCAATGTACGAAAAATAAATCGCGACCAACGTTATTTTCAAACT\n"
    ">f2_1\n"
    "TCCCCACACGGGTATCCGTTGGCGTATACTCACCAACCTGATAGGGGCCAGCGGGACATAGCGTGGAGTACGAGGGTGCACTATCCCCCTCCCTGACCGACAAAAACCATTG"
    "GCCCGGTACCTCGTTTTGCTCTGCCTAG\n"
    ">f2_2\n"
    "TAAATACAAATGGCTCTGCTGGCGAATACCCACCAACCTGATGGGGGCCTGCGGGACATGGCGTCCAGGACGAGGGTGTACACACTCGCACCCTGAGCCGTAAACACCCTTC"
    "GCCCGGTTTGTCGATTTGCTCTTCCTAA\n";

class Quiet : public kestrel::IMessageSink, public kestrel::IDesignObserver {
public:
    void ShowMessage(const std::string&) override {}
    void OnProgress(const kestrel::DesignProgress&) override {}
    void Trace(const std::string&) override {}
};

struct Fixture {
    kestrel::testing::ScratchDir dir;
    std::vector<kestrel::Gene> vGenes;
    std::string strSha256 = kestrel::Sha256Hex(kGenes);

    Fixture() {
        std::istringstream in(kGenes);
        vGenes = kestrel::ReadGeneStream(in).text.vGenes;
    }
};

// The shard texts of the input, each with the end line that fits it.
std::vector<std::string> ShardTexts(std::string_view strInput) {
    constexpr std::string_view kMagic = "kestrel-shard";
    std::vector<std::string> vTexts;
    for (std::size_t iStart = 0; iStart < strInput.size() && vTexts.size() < 8;) {
        std::size_t iNext = strInput.find(std::string("\n").append(kMagic), iStart);
        iNext = iNext == std::string_view::npos ? strInput.size() : iNext + 1;
        std::string strBody(strInput.substr(iStart, iNext - iStart));
        const std::size_t iEnd = strBody.rfind("\nend\t");
        strBody.resize(iEnd == std::string::npos ? strBody.size() : iEnd + 1);
        if (!strBody.ends_with('\n')) strBody += '\n';
        vTexts.push_back(strBody + "end\t" + kestrel::Sha256Hex(strBody) + "\n");
        iStart = iNext;
    }
    return vTexts;
}

// Every record starts within its gene and names a gene or none as the closest; the counts add up.
bool FitsTheGenes(const kestrel::SearchResult& search, const std::vector<kestrel::Gene>& vGenes, int L) {
    const int nGenes = static_cast<int>(vGenes.size());
    for (const kestrel::ProbeRecord& record : search.vProbes)
        if (record.iGene < 0 || record.iGene >= nGenes || record.iStart < 0 ||
            record.iStart + L > static_cast<int>(vGenes[record.iGene].vSeq.size()) || record.iHitGene < -1 ||
            record.iHitGene >= nGenes)
            return false;
    for (const kestrel::GeneWindowCounts& counts : search.vCounts)
        if (counts.Windows() != kestrel::WindowCount(static_cast<int>(vGenes[counts.iGene].vSeq.size()), L))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize > 65536) return 0;
    static const Fixture fixture;
    std::vector<std::string> vPaths;
    for (const std::string& strText : ShardTexts(std::string_view(reinterpret_cast<const char*>(pData), nSize))) {
        vPaths.push_back(fixture.dir.Write("part" + std::to_string(vPaths.size() + 1) + ".shard", strText));
        const kestrel::ShardRead read = kestrel::ReadShardFile(vPaths.back());
        if (!read.shard) continue;
        const std::string strAgain = kestrel::ShardFileText(*read.shard);
        const kestrel::ShardRead again = kestrel::ReadShardFile(fixture.dir.Write("again.shard", strAgain));
        if (!again.shard || kestrel::ShardFileText(*again.shard) != strAgain) std::abort();
    }
    if (vPaths.empty()) return 0;
    kestrel::MergedShards merged = kestrel::MergeShards(vPaths, fixture.vGenes, fixture.strSha256);
    if (!merged.params) return 0;
    // The records as the merge hands them over again; the files have not changed.
    kestrel::SearchResult search = merged.search.summary;
    std::vector<kestrel::ProbeRecord> vTarget;
    for (std::size_t i = 0; i < search.vCounts.size(); ++i) {
        if (merged.search.readNextTarget(vTarget)) std::abort();
        search.vProbes.insert(search.vProbes.end(), vTarget.begin(), vTarget.end());
    }
    if (!FitsTheGenes(search, fixture.vGenes, merged.params->iProbeLength)) std::abort();
    merged = kestrel::MergeShards(vPaths, fixture.vGenes, fixture.strSha256);
    Quiet quiet;
    kestrel::CKestrelDoc doc(quiet);
    doc.strInputPath = fixture.dir.File("genes.fa");  // the report goes beside it
    doc.vGenes = fixture.vGenes;
    doc.params = *merged.params;
    kestrel::DesignRunOptions options;
    options.iThreads = 1;
    options.pReadTargets = &merged.search;
    if (kestrel::RunDesign(doc, quiet, options) != kestrel::DesignOutcome::Designed) std::abort();
    return 0;
}
