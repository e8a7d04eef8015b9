// The HTML report of a large design: how long it takes to write and how big it is. The design
// is made up (no search runs): every gene of the file is a target, with a given number of
// selected probes spread over the genes and nine unselected records for each selected one.
//
//   build/bench/html_report_bench GENES.fa OUT.html [SELECTED_PROBES (default 80000)]
//
// bench/html_page_bench.py then measures how long the page takes to be ready in Chromium.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "input/gene_reader.h"
#include "report/html_report.h"
#include "report/summary_statistics.h"

namespace kestrel {
namespace {

constexpr int kProbeLength = 50;
constexpr int kUnselectedPerSelected = 9;

// Every gene a target; its windows split between the steps, its records at evenly spaced starts.
DesignResult MadeUpResult(const std::vector<Gene>& vGenes, long long nSelected) {
    DesignResult result;
    std::mt19937 rng(7);
    std::normal_distribution<double> tm(76.0, 6.0);
    result.dTmWindowFrom = 70.0;
    result.dTmWindowTo = 80.0;
    result.vbyProbeFlags.assign(vGenes.size(), 0);
    long long nLeft = nSelected;
    for (std::size_t g = 0; g < vGenes.size(); ++g) {
        const int nWindows = WindowCount(static_cast<int>(vGenes[g].vSeq.size()), kProbeLength);
        const long long nShare = nLeft / static_cast<long long>(vGenes.size() - g);
        const int nPicked = static_cast<int>(std::min<long long>(nShare, nWindows / (kUnselectedPerSelected + 1)));
        nLeft -= nPicked;
        GeneWindowCounts counts{.iGene = static_cast<int>(g)};
        counts[WindowStep::Kept] = nPicked;
        counts[WindowStep::TmWindow] = nPicked * kUnselectedPerSelected;
        counts[WindowStep::Similarity] = nWindows - nPicked * (kUnselectedPerSelected + 1);
        result.vGeneCounts.push_back(counts);
        result.vbyProbeFlags[g] = nPicked > 0 ? 1 : 0;
        const int nRecords = nPicked * (kUnselectedPerSelected + 1);
        for (int r = 0; r < nRecords; ++r) {
            ProbeRecord probe{.dFreeEnergy = -static_cast<double>(rng() % 3000) / 100.0,
                              .dTm = tm(rng),
                              .iStart = static_cast<int>(static_cast<long long>(r) * nWindows / nRecords),
                              .iGene = static_cast<int>(g),
                              .iMisMatch = static_cast<std::int16_t>(rng() % 20 + 8),
                              .iContigMatch = static_cast<std::int16_t>(rng() % 8 + 8),
                              .iAvgDev = static_cast<std::int16_t>(rng() % 25),
                              .bSelected = static_cast<std::uint8_t>(r % (kUnselectedPerSelected + 1) == 0)};
            result.vProbes.push_back(probe);
        }
        result.iTotalLength += static_cast<int>(vGenes[g].vSeq.size());
    }
    result.strTimeStarted = "09:00:00 Sunday, December 13, 2026";
    result.strTimeFinished = "09:04:17 Sunday, December 13, 2026";
    result.summary = ComputeSummaryStatistics(static_cast<int>(vGenes.size()), result);
    return result;
}

int Main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: html_report_bench GENES.fa OUT.html [SELECTED_PROBES]\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<Gene> vGenes = ReadGenes(in).vGenes;
    if (vGenes.empty()) {
        std::fprintf(stderr, "%s: no genes\n", argv[1]);
        return 1;
    }
    const DesignResult result = MadeUpResult(vGenes, argc > 3 ? std::atoll(argv[3]) : 80000);
    const HtmlRunFacts run{argv[1], std::string(64, '0'), "html_report_bench", "2", {{"--probe-length", "50"}}, {}};
    const auto start = std::chrono::steady_clock::now();
    const std::string strPage = HtmlReportText({run, vGenes, result, kProbeLength});
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ofstream(argv[2], std::ios::binary) << strPage;
    std::printf("genes\ttarget_genes\tselected_probes\trecords\tpage_MB\twrite_s\n%zu\t%zu\t%d\t%zu\t%.2f\t%.3f\n",
                vGenes.size(), result.vGeneCounts.size(), result.summary.iProbeCount, result.vProbes.size(),
                static_cast<double>(strPage.size()) / 1e6, dSeconds);
    return 0;
}

}  // namespace
}  // namespace kestrel

int main(int argc, char* argv[]) { return kestrel::Main(argc, argv); }
