// Nanoseconds per probe-column of the distance screen: the one-probe bit-parallel loop, the
// batched screen on every SIMD path this CPU runs (one word per lane up to 64 bases, two words
// from 65 to 128) and Edlib in infix mode, at the common probe lengths; then the batched paths
// with part-filled batches. A timing is printed only when every distance equals the one-probe
// loop's. Each figure is the fastest of many short runs (one target each) taken in turn with the
// other methods, so that other jobs on a shared machine inflate it as little as possible; the
// ratios compare figures of the same run.
// Usage: screening_bench [genes] [gene length]
#include <edlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/internal/screening_kernel.h"

namespace {

using namespace kestrel;
using Codes = std::vector<std::uint8_t>;

constexpr int kRuns = 3;
constexpr int kProbes = 64;

Codes RandomCodes(std::mt19937& rng, int n) {
    std::uniform_int_distribution<int> base(0, 3);
    Codes v(n);
    for (auto& c : v) c = static_cast<std::uint8_t>(base(rng));
    return v;
}

// Probes cut from the targets with a few substitutions, so that distances are small and varied.
std::vector<Codes> ProbesFrom(std::mt19937& rng, const std::vector<Codes>& vTargets, int m, int nProbes) {
    std::vector<Codes> vProbes;
    for (int k = 0; k < nProbes; ++k) {
        const Codes& t = vTargets[k % vTargets.size()];
        const int iFrom = std::uniform_int_distribution<int>(0, static_cast<int>(t.size()) - m)(rng);
        Codes p(t.begin() + iFrom, t.begin() + iFrom + m);
        for (int e = 0; e < k % 12; ++e) p[rng() % m] = static_cast<std::uint8_t>(rng() % 4);
        vProbes.push_back(p);
    }
    return vProbes;
}

struct Method {
    std::string strName;
    // Fills the distances of every probe against target t.
    std::function<void(const Codes& t, int* aDistance)> run;
};

// ns per probe-column of each method: the fastest of its runs on single targets, taken in turn
// with the other methods, so that a run that other jobs interrupt does not count; NaN when any
// of a method's distances differs from the reference (the first method).
std::vector<double> Measure(const std::vector<Method>& vMethods, const std::vector<Codes>& vTargets, int nProbes) {
    std::vector<std::vector<int>> vReference;
    for (const Codes& t : vTargets) {
        vReference.emplace_back(nProbes);
        vMethods[0].run(t, vReference.back().data());
    }
    std::vector<double> vBest(vMethods.size(), 1e30);
    std::vector<int> vDistance(nProbes);
    for (int iRun = 0; iRun < kRuns; ++iRun)
        for (std::size_t i = 0; i < vTargets.size(); ++i)
            for (std::size_t k = 0; k < vMethods.size(); ++k) {
                const auto start = std::chrono::steady_clock::now();
                vMethods[k].run(vTargets[i], vDistance.data());
                const double ns =
                    std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
                const double dColumns = static_cast<double>(vTargets[i].size()) * nProbes;
                vBest[k] = vDistance == vReference[i] ? std::min(vBest[k], ns / dColumns) : std::nan("");
            }
    return vBest;
}

std::vector<SimdPath> AvailablePaths() {
    std::vector<SimdPath> v;
    for (SimdPath path : kSimdPaths)
        if (SimdPathAvailable(path)) v.push_back(path);
    return v;
}

std::vector<Method> Methods(const std::vector<Codes>& vProbeCodes, const std::vector<ScreeningProbe>& vProbes,
                            bool bEdlib) {
    std::vector<Method> v;
    v.push_back({"one-probe", [&vProbes](const Codes& t, int* aDistance) {
                     for (std::size_t k = 0; k < vProbes.size(); ++k)
                         aDistance[k] = vProbes[k].Distance(t.data(), static_cast<int>(t.size()));
                 }});
    for (SimdPath path : AvailablePaths())
        if (path != SimdPath::Scalar)
            v.push_back({SimdPathName(path), [&vProbes, path](const Codes& t, int* aDistance) {
                             ScreenDistances(vProbes, t.data(), static_cast<int>(t.size()), aDistance, path);
                         }});
    if (bEdlib)
        v.push_back({"edlib", [&vProbeCodes](const Codes& t, int* aDistance) {
                         for (std::size_t k = 0; k < vProbeCodes.size(); ++k) {
                             const EdlibAlignResult result =
                                 edlibAlign(reinterpret_cast<const char*>(vProbeCodes[k].data()),
                                            static_cast<int>(vProbeCodes[k].size()),
                                            reinterpret_cast<const char*>(t.data()), static_cast<int>(t.size()),
                                            edlibNewAlignConfig(-1, EDLIB_MODE_HW, EDLIB_TASK_DISTANCE, nullptr, 0));
                             aDistance[k] = result.editDistance;
                             edlibFreeAlignResult(result);
                         }
                     }});
    return v;
}

bool Equal(double ns) { return ns == ns; }

void PrintNs(double ns) {
    if (Equal(ns))
        std::printf(" %10.3f", ns);
    else
        std::printf(" %10s", "differs");
}

void PrintRow(int m, const std::vector<double>& vNs) {
    std::printf("%-5d", m);
    for (double ns : vNs) PrintNs(ns);
    for (std::size_t k = 1; k < vNs.size(); ++k)
        if (Equal(vNs[0]) && Equal(vNs[k])) std::printf(" %9.1fx", vNs[0] / vNs[k]);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int nTargets = argc > 1 ? std::atoi(argv[1]) : 100;
    const int iLength = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::mt19937 rng(42);
    std::vector<Codes> vTargets;
    for (int g = 0; g < nTargets; ++g) vTargets.push_back(RandomCodes(rng, iLength));

    std::printf("ns per probe-column, %d probes against %d random genes of %d bases (fastest of %d runs a gene)\n",
                kProbes, nTargets, iLength, kRuns);
    bool bAllEqual = true;
    for (bool bHeader = true; const int m : {25, 50, 64, 70, 100, 128}) {
        const std::vector<Codes> vProbeCodes = ProbesFrom(rng, vTargets, m, kProbes);
        std::vector<ScreeningProbe> vProbes;
        for (const Codes& p : vProbeCodes) vProbes.emplace_back(p.data(), m);
        const std::vector<Method> vMethods = Methods(vProbeCodes, vProbes, true);
        if (bHeader) {
            std::printf("%-5s", "L");
            for (const Method& method : vMethods) std::printf(" %10s", method.strName.c_str());
            for (std::size_t k = 1; k < vMethods.size(); ++k) std::printf(" %10s", ("/" + vMethods[k].strName).c_str());
            std::printf("\n");
            bHeader = false;
        }
        const std::vector<double> vNs = Measure(vMethods, vTargets, kProbes);
        bAllEqual = bAllEqual && std::all_of(vNs.begin(), vNs.end(), Equal);
        PrintRow(m, vNs);
    }

    // Fewer probes than a full batch run on fewer interleaved vectors.
    std::printf("\nbatched paths with part-filled batches, L = 50 and 100, ns per probe-column\n");
    std::printf("%-5s %-7s", "L", "probes");
    for (SimdPath path : AvailablePaths())
        if (path != SimdPath::Scalar) std::printf(" %10s", SimdPathName(path));
    std::printf("\n");
    for (const int m : {50, 100})
        for (const int nProbes : {4, 8, 16, 32, 64}) {
            const std::vector<Codes> vProbeCodes = ProbesFrom(rng, vTargets, m, nProbes);
            std::vector<ScreeningProbe> vProbes;
            for (const Codes& p : vProbeCodes) vProbes.emplace_back(p.data(), m);
            const std::vector<double> vNs = Measure(Methods(vProbeCodes, vProbes, false), vTargets, nProbes);
            std::printf("%-5d %-7d", m, nProbes);
            for (std::size_t k = 1; k < vNs.size(); ++k) PrintNs(vNs[k]);
            std::printf("\n");
            bAllEqual = bAllEqual && std::all_of(vNs.begin(), vNs.end(), Equal);
        }
    if (!bAllEqual) std::printf("\nsome distances differ from the one-probe loop: those timings are withheld\n");
    return bAllEqual ? 0 : 1;
}
