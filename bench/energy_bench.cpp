// Times the free energy and deviation of the records of a design against their closest genes,
// evaluated while the paths are traced and, side by side on each record, from the kept paths
// (the plain twin). The records are those of a search on the gene file. Refuses to print a
// timing when any record's results or messages differ between the two.
// Usage: energy_bench [--probe-length L] [--records COUNT] GENES.fa
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/internal/aligner.h"
#include "engine/internal/free_energy.h"
#include "engine/probe_search.h"
#include "engine/word_index.h"
#include "input/gene_reader.h"

namespace {

using namespace kestrel;
using Clock = std::chrono::steady_clock;

class KeptMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& strText) override { vMessages.push_back(strText); }
    std::vector<std::string> vMessages;
};

bool SameBits(const AlignmentEnergy& a, const AlignmentEnergy& b) {
    return std::bit_cast<std::uint64_t>(a.dFreeEnergy) == std::bit_cast<std::uint64_t>(b.dFreeEnergy) &&
           std::bit_cast<std::uint64_t>(a.dDeviation) == std::bit_cast<std::uint64_t>(b.dDeviation);
}

}  // namespace

int main(int argc, char** argv) {
    DesignParameters params;
    std::size_t nMaxRecords = 50000;
    const char* szGenes = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--probe-length") == 0 && i + 1 < argc)
            params.iProbeLength = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            nMaxRecords = static_cast<std::size_t>(std::atoll(argv[++i]));
        else
            szGenes = argv[i];
    }
    std::ifstream in(szGenes ? szGenes : "", std::ios::binary);
    const std::vector<Gene> vGenes = ReadGenes(in).vGenes;
    if (vGenes.empty()) {
        std::fprintf(stderr, "usage: energy_bench [--probe-length L] [--records COUNT] GENES.fa\n");
        return 1;
    }
    const DerivedValues derived = DeriveValues(params, static_cast<int>(vGenes.size()));
    WordIndex index;
    index.Build(vGenes);
    SilentObserver observer;
    KeptMessages searchMessages;
    const SearchResult search = SearchUniqueProbes(vGenes, index, params, derived, observer, searchMessages);

    const int L = params.iProbeLength;
    Aligner aligner;
    TracingEvaluator evaluator;
    KeptMessages tracedMessages;
    KeptMessages plainMessages;
    Clock::duration traced{};
    Clock::duration plain{};
    std::size_t nRecords = 0;
    std::size_t nPaths = 0;
    for (const ProbeRecord& record : search.vProbes) {
        if (nRecords == nMaxRecords) break;
        if (record.iHitGene < 0 || vGenes[record.iHitGene].vSeq.empty()) continue;
        const std::uint8_t* probe = vGenes[record.iGene].vSeq.data() + record.iStart;
        const std::vector<std::uint8_t>& vOther = vGenes[record.iHitGene].vSeq;
        const int n = static_cast<int>(vOther.size());
        aligner.AlignProbe(probe, L, vOther.data(), n);
        AlignmentEnergy tracedEnergy{};
        AlignmentEnergy plainEnergy{};
        // Each way goes first on every other record, so that neither always finds the other's
        // data in the cache.
        for (int pass = 0; pass < 2; ++pass) {
            const Clock::time_point start = Clock::now();
            if ((pass + nRecords) % 2 == 0) {
                tracedEnergy = evaluator.Evaluate(probe, L, vOther.data(), n, aligner, tracedMessages);
                traced += Clock::now() - start;
            } else {
                plainEnergy = EvaluateAlignment(probe, L, vOther.data(), n, aligner, plainMessages);
                plain += Clock::now() - start;
            }
        }
        if (!SameBits(tracedEnergy, plainEnergy) || tracedMessages.vMessages != plainMessages.vMessages) {
            std::printf("record of gene %d at %d differs between the two ways: no timing\n", record.iGene,
                        record.iStart);
            return 1;
        }
        nPaths += evaluator.Paths();
        ++nRecords;
    }
    const double dTraced = std::chrono::duration<double>(traced).count();
    const double dPlain = std::chrono::duration<double>(plain).count();
    std::printf("%zu genes, L = %d, %zu records, %.1f paths a record\n", vGenes.size(), L, nRecords,
                static_cast<double>(nPaths) / static_cast<double>(std::max<std::size_t>(nRecords, 1)));
    std::printf("%-34s %9.3f s  %7.2f us a record\n", "kept paths (plain)", dPlain,
                1e6 * dPlain / static_cast<double>(std::max<std::size_t>(nRecords, 1)));
    std::printf("%-34s %9.3f s  %7.2f us a record\n", "evaluated while tracing", dTraced,
                1e6 * dTraced / static_cast<double>(std::max<std::size_t>(nRecords, 1)));
    std::printf("%-34s %9.2fx\n", "while tracing over plain", dPlain / dTraced);
    return 0;
}
