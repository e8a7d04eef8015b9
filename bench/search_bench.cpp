// Times the index build, the unique probe search (one thread on every SIMD path this CPU runs,
// then all cores) and the selection on a synthetic gene set: families of related genes cut from
// shared pools, plus unrelated genes.
// Usage: search_bench [genes] [gene length]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>

#include "engine/probe_search.h"
#include "engine/probe_selection.h"
#include "engine/word_index.h"
#include "model/nucleotide.h"

namespace {

using namespace kestrel;

class QuietObserver : public IDesignObserver {
public:
    void OnProgress(int) override {}
    void Trace(const std::string&) override {}
};

class PrintedMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& strText) override { std::fprintf(stderr, "%s\n", strText.c_str()); }
};

std::vector<Gene> SyntheticGenes(int nGenes, int iLength) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> base(0, 3);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::vector<Gene> vGenes(nGenes);
    std::vector<std::uint8_t> vPool;
    for (int g = 0; g < nGenes; ++g) {
        if (g % 4 == 0) {  // a new family
            vPool.resize(iLength);
            for (std::uint8_t& b : vPool) b = static_cast<std::uint8_t>(base(rng));
        }
        vGenes[g].strName = "gene" + std::to_string(g);
        vGenes[g].vSeq = vPool;
        for (std::uint8_t& b : vGenes[g].vSeq)
            if (chance(rng) < 0.12) b = static_cast<std::uint8_t>(base(rng));
    }
    return vGenes;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int nGenes = argc > 1 ? std::atoi(argv[1]) : 40;
    const int iLength = argc > 2 ? std::atoi(argv[2]) : 1500;
    std::vector<Gene> vGenes = SyntheticGenes(nGenes, iLength);
    DesignParameters params;
    const DerivedValues derived = DeriveValues(params, nGenes);
    QuietObserver observer;
    PrintedMessages messages;

    auto start = std::chrono::steady_clock::now();
    WordIndex index;
    index.Build(vGenes);
    std::printf("index build          %8.3f s\n", Seconds(start));

    std::vector<ProbeRecord> vProbes;
    double dScalar = 0;
    for (const SimdPath path : kSimdPaths) {
        if (!SimdPathAvailable(path)) continue;
        // Processor time: on a shared machine steadier than the wall clock for one thread.
        const std::clock_t cpuStart = std::clock();
        vProbes = SearchUniqueProbes(vGenes, index, params, derived, observer, messages, 1, path).vProbes;
        const double dSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (path == SimdPath::Scalar) dScalar = dSeconds;
        std::printf("search, 1 thread, %-6s %8.3f s cpu  x%.2f  %zu records\n", SimdPathName(path), dSeconds,
                    dScalar / dSeconds, vProbes.size());
    }
    start = std::chrono::steady_clock::now();
    vProbes = SearchUniqueProbes(vGenes, index, params, derived, observer, messages, 0).vProbes;
    std::printf("search, %u threads, default %8.3f s  %zu records\n", std::thread::hardware_concurrency(),
                Seconds(start), vProbes.size());

    start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> vbyProbeFlags(vGenes.size(), 0);
    SelectBestTmWindow(vProbes, vGenes, vbyProbeFlags, params.dTmRange, observer);
    for (std::size_t first = 0; first < vProbes.size();) {
        std::size_t end = first;
        while (end < vProbes.size() && vProbes[end].iGene == vProbes[first].iGene) ++end;
        SelectTargetProbes(vProbes, static_cast<int>(first), static_cast<int>(end), vGenes[vProbes[first].iGene],
                           params, derived.dMinProbeDistance);
        first = end;
    }
    std::printf("selection            %8.3f s\n", Seconds(start));
    return 0;
}
