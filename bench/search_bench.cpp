// Times the unique probe search on a gene file or a synthetic set: the bounded screen on one
// worker and on every core, the plain screen (every pair aligned) on request, each SIMD path on
// request, then the selection. Prints the share of candidate / other-gene pairs that the bounds
// settle without alignment. A timing is printed only when its records equal those of the first
// run. Wall-clock and processor seconds: on a shared machine the processor time of one worker is
// the steadier figure; compare the figures of one run.
// Usage: search_bench [--probe-length L] [--plain] [--paths] (GENES.fa | COUNT LENGTH)
//   COUNT LENGTH: synthetic families of related genes cut from shared pools, plus unrelated genes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/probe_search.h"
#include "engine/probe_selection.h"
#include "engine/word_index.h"
#include "input/gene_reader.h"
#include "model/nucleotide.h"

namespace {

using namespace kestrel;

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

struct Bench {
    std::vector<Gene> vGenes;
    DesignParameters params;
    DerivedValues derived;
    WordIndex index;
    SilentObserver observer;
    PrintedMessages messages;
    SearchResult first;

    // Runs the search and prints its time, or "differs" when its records are not the first run's.
    double Time(const char* szName, int iThreads, SimdPath path, bool bSkipBounded) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        SearchResult result =
            SearchUniqueProbes(vGenes, index, params, derived, observer, messages, iThreads, path, bSkipBounded);
        const double dSeconds = Seconds(start);
        const double dCpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (first.vProbes.empty() && first.nCandidatePairs == 0) first = result;
        if (result.vProbes != first.vProbes) {
            std::printf("%-34s differs from the first run: no timing\n", szName);
            std::exit(1);
        }
        std::printf("%-34s %9.2f s  %9.2f s cpu  %lld of %lld pairs aligned\n", szName, dSeconds, dCpuSeconds,
                    result.nAlignedPairs, result.nCandidatePairs);
        return dSeconds;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Bench bench;
    bool bPlain = false;
    bool bPaths = false;
    std::vector<std::string> vArgs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plain") == 0)
            bPlain = true;
        else if (std::strcmp(argv[i], "--paths") == 0)
            bPaths = true;
        else if (std::strcmp(argv[i], "--probe-length") == 0 && i + 1 < argc)
            bench.params.iProbeLength = std::atoi(argv[++i]);
        else
            vArgs.push_back(argv[i]);
    }
    if (vArgs.size() == 1) {
        std::ifstream in(vArgs[0], std::ios::binary);
        bench.vGenes = ReadGenes(in).vGenes;
    } else {
        bench.vGenes = SyntheticGenes(vArgs.size() > 0 ? std::atoi(vArgs[0].c_str()) : 40,
                                      vArgs.size() > 1 ? std::atoi(vArgs[1].c_str()) : 1500);
    }
    if (bench.vGenes.empty()) {
        std::fprintf(stderr, "no genes\n");
        return 1;
    }
    std::size_t nBases = 0;
    for (const Gene& gene : bench.vGenes) nBases += gene.vSeq.size();
    bench.derived = DeriveValues(bench.params, static_cast<int>(bench.vGenes.size()));
    std::printf("%zu genes, %zu bases, L = %d, %u cores\n", bench.vGenes.size(), nBases, bench.params.iProbeLength,
                std::thread::hardware_concurrency());

    auto start = std::chrono::steady_clock::now();
    bench.index.Build(bench.vGenes);
    std::printf("%-34s %9.2f s\n", "index build", Seconds(start));

    const SimdPath path = DefaultSimdPath();
    const std::string strPath = SimdPathName(path);
    const double dOne = bench.Time(("bounded, 1 worker, " + strPath).c_str(), 1, path, true);
    const double dAll = bench.Time(("bounded, all cores, " + strPath).c_str(), 0, path, true);
    std::printf("%-34s %9.2fx\n", "all cores over 1 worker", dOne / dAll);
    std::printf("%-34s %9.1f %%\n", "pairs settled without alignment",
                100.0 * (1.0 - static_cast<double>(bench.first.nAlignedPairs) /
                                   static_cast<double>(std::max(bench.first.nCandidatePairs, 1LL))));
    if (bPaths)
        for (const SimdPath other : kSimdPaths)
            if (other != path && SimdPathAvailable(other))
                bench.Time((std::string("bounded, 1 worker, ") + SimdPathName(other)).c_str(), 1, other, true);
    if (bPlain) {
        const double dPlain = bench.Time(("plain, 1 worker, " + strPath).c_str(), 1, path, false);
        std::printf("%-34s %9.2fx\n", "bounded over plain, 1 worker", dPlain / dOne);
    }

    start = std::chrono::steady_clock::now();
    std::vector<ProbeRecord> vProbes = bench.first.vProbes;
    std::vector<std::uint8_t> vbyProbeFlags(bench.vGenes.size(), 0);
    SelectBestTmWindow(vProbes, bench.vGenes, vbyProbeFlags, bench.params.dTmRange, bench.observer);
    for (std::size_t first = 0; first < vProbes.size();) {
        std::size_t end = first;
        while (end < vProbes.size() && vProbes[end].iGene == vProbes[first].iGene) ++end;
        SelectTargetProbes(vProbes, static_cast<int>(first), static_cast<int>(end), bench.vGenes[vProbes[first].iGene],
                           bench.params, bench.derived.dMinProbeDistance);
        first = end;
    }
    std::printf("%-34s %9.2f s\n", "selection", Seconds(start));
    return 0;
}
