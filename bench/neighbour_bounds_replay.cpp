// Replays the distance screen of target genes window by window and counts the pairs of candidate
// and other gene, and their probe-columns, that bounds carried from the neighbouring window would
// leave to align, against what today's screen aligns.
//
// First, for every candidate of a target (the search's: filters, 3' limit, contiguous-match mask)
// and every other gene, the exact distance and end columns with the bounds off. Then:
// (a) today's screen: the search's CandidateScreen on the target's blocks (its pairs and columns)
//     and a replay of its decisions on the exact distances, which must align the same pairs;
// (b) (a) plus the carry-over between consecutive candidates: a candidate starts from its
//     predecessor's closest gene, whose distance moved by at most the gap k between their starts
//     (an upper bound U), aligns that gene first, the others in ascending order of their carried
//     lower bound (the gene's last known bound minus the gaps since), and skips a gene whose bound
//     exceeds U (a gene of higher index than the closest so far, which loses a tie, when its
//     bound reaches U); a pair that (a) settles or does not reach is not aligned either, and the
//     bound that settled it is carried;
// (c) (b) with the bounds kept per end column j of the other gene, E(j) the smallest cost of an
//     alignment of the whole candidate that ends there: E_{i+1}(j) >= min(E_i(j-1), E_i(j)) - 1,
//     so over a gap of k, E(j) >= min(E_i(j-k) .. E_i(j)) - k. A gene is verified only at the end
//     columns whose bound can still reach U, each over the L + U columns before it that an
//     alignment within U can span; the bands that touch are joined and each is aligned on its
//     own (their columns count). A band from column a gives at column j its score, or less for
//     an alignment that starts left of it and so spans j - a + 2 columns at least: the bound
//     carried is the larger of the old one and min(score, j - a + 2 - L).
// (b) and (c) must give every candidate the closest non-target and distance of the exact
// distances, or reject it as they do; the replay stops with an error otherwise. The carried
// bounds of (b) and (c) take (a)'s decisions as made on exact distances: a screen that did both
// would see its neighbours' bounds where (b) or (c) skipped a pair, so these are the least that
// such a screen aligns.
//
// Usage: neighbour_bounds_replay [--probe-length L] [--genes N] [--every K] GENES.fa
// --genes N keeps the first N genes of the file; --every K screens every Kth of them as a target
// (against all kept genes).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "bench/search_candidates.h"
#include "engine/internal/bit_parallel.h"
#include "engine/internal/screening_candidates.h"
#include "engine/probe_search.h"
#include "engine/word_index.h"
#include "input/gene_reader.h"

namespace {

using namespace kestrel;

// The screen's rounds against one other gene and its neutral bound (see CandidateScreen).
constexpr int kStrides[] = {8, 2, 1};
constexpr int kNoBound = INT_MIN / 2;

struct Tally {
    long long nPairs = 0;
    long long nColumns = 0;
};

// What today's screen does with a pair of candidate and other gene.
enum class Fate : std::uint8_t { NotReached, Aligned, Settled };

// A target gene's candidates, their exact distances and ends against every gene, and today's
// screen's decision on each pair ([candidate * genes + gene]; the target's own column unused).
struct Target {
    int g = 0;
    std::vector<CandidateSegment> vSegments;
    std::vector<int> vStarts;
    std::vector<ScreeningProbe> vProbes;
    std::vector<ProbeEnds> vEnds;
    std::vector<Fate> vFate;
    std::vector<int> vSettledBy;  // the bound that settled a pair
};

[[noreturn]] void Fail(const char* what, int g, int s) {
    std::fprintf(stderr, "neighbour_bounds_replay: %s (target gene %d, window at %d)\n", what, g, s);
    std::exit(1);
}

Target CollectTarget(const std::vector<Gene>& vGenes, int g, const WordIndex& index, const DesignParameters& params,
                     const FilterLimits& limits) {
    Target target;
    target.g = g;
    for (const bench::CandidateBlock& block : bench::CandidateBlocks(vGenes, g, index, params, limits)) {
        const int iBegin = static_cast<int>(target.vStarts.size());
        target.vStarts.insert(target.vStarts.end(), block.vStarts.begin(), block.vStarts.end());
        target.vSegments.push_back({g, iBegin, static_cast<int>(target.vStarts.size())});
    }
    for (const int s : target.vStarts) target.vProbes.emplace_back(vGenes[g].vSeq.data() + s, params.iProbeLength);
    return target;
}

// The exact distance and ends of every candidate against every other gene, bounds off.
void ExactEnds(const std::vector<Gene>& vGenes, Target& target, SimdPath path) {
    const std::size_t nGenes = vGenes.size();
    const std::size_t K = target.vStarts.size();
    target.vEnds.assign(K * nGenes, {});
    std::vector<int> vAll(K);
    std::iota(vAll.begin(), vAll.end(), 0);
    std::vector<ProbeEnds> vGene(K);
    for (std::size_t h = 0; h < nGenes; ++h) {
        if (static_cast<int>(h) == target.g) continue;
        const std::vector<std::uint8_t>& vSeq = vGenes[h].vSeq;
        ScreenEnds(target.vProbes, vAll, vSeq.data(), static_cast<int>(vSeq.size()), vGene.data(), path);
        for (std::size_t k = 0; k < K; ++k) target.vEnds[k * nGenes + h] = vGene[k];
    }
}

// Today's screen on the exact distances: CandidateScreen's rounds, bounds and stop at rejection,
// one segment at a time (its decisions on a candidate depend on the candidate's segment only).
// Fills the pairs' fates and returns the verdicts.
std::vector<CandidateVerdict> ReplayToday(const std::vector<Gene>& vGenes, Target& target, double dMinMismatches,
                                          Tally& tally) {
    const int nGenes = static_cast<int>(vGenes.size());
    const std::vector<int>& vStarts = target.vStarts;
    std::vector<CandidateVerdict> vVerdicts(vStarts.size());
    target.vFate.assign(vStarts.size() * nGenes, Fate::NotReached);
    target.vSettledBy.assign(vStarts.size() * nGenes, 0);
    std::vector<int> vBound(vStarts.size()), vTodo;
    const auto pair = [nGenes](int k, int h) { return static_cast<std::size_t>(k) * nGenes + h; };
    for (const CandidateSegment& segment : target.vSegments) {
        const int iFirst = segment.iBegin;
        const int iLast = segment.iEnd - 1;
        int nAlive = segment.iEnd - segment.iBegin;
        for (int h = 0; h < nGenes && nAlive > 0; ++h) {
            if (h == target.g) continue;
            std::fill(vBound.begin() + iFirst, vBound.begin() + segment.iEnd, kNoBound);
            int iCoarser = 0;
            for (const int iStride : kStrides) {
                vTodo.clear();
                if (iCoarser == 0) {
                    for (int k = iFirst; k <= iLast; k += iStride)
                        if (!vVerdicts[k].bRejected) vTodo.push_back(k);
                    if (iLast > iFirst && (iLast - iFirst) % iStride != 0 && !vVerdicts[iLast].bRejected)
                        vTodo.push_back(iLast);
                }
                for (int iLeft = iFirst; iCoarser > 0 && iLeft < iLast; iLeft += iCoarser) {
                    const int iRight = std::min(iLeft + iCoarser, iLast);
                    for (int k = iLeft + iStride; k < iRight; k += iStride) {
                        if (vVerdicts[k].bRejected) continue;
                        const int iBound = std::max(vBound[iLeft] - (vStarts[k] - vStarts[iLeft]),
                                                    vBound[iRight] - (vStarts[iRight] - vStarts[k]));
                        if (iBound >= dMinMismatches && iBound >= vVerdicts[k].iDistance) {
                            vBound[k] = iBound;
                            target.vFate[pair(k, h)] = Fate::Settled;
                            target.vSettledBy[pair(k, h)] = iBound;
                        } else {
                            vTodo.push_back(k);
                        }
                    }
                }
                iCoarser = iStride;
                for (const int k : vTodo) {
                    const int d = target.vEnds[pair(k, h)].iDistance;
                    target.vFate[pair(k, h)] = Fate::Aligned;
                    vBound[k] = d;
                    if (d < vVerdicts[k].iDistance) {
                        vVerdicts[k].iDistance = d;
                        vVerdicts[k].iHitGene = h;
                    }
                    if (d < dMinMismatches) {
                        vVerdicts[k].bRejected = true;
                        --nAlive;
                    }
                    ++tally.nPairs;
                    tally.nColumns += static_cast<long long>(vGenes[h].vSeq.size());
                }
            }
        }
    }
    return vVerdicts;
}

// out[j] = the smallest of row[max(0, j - w)] .. row[j].
void SlidingMin(const std::vector<std::int16_t>& vRow, int w, std::vector<int>& vOut, std::vector<int>& vQueue) {
    vOut.resize(vRow.size());
    vQueue.clear();
    std::size_t iHead = 0;
    for (int j = 0; j < static_cast<int>(vRow.size()); ++j) {
        while (vQueue.size() > iHead && vRow[vQueue.back()] >= vRow[j]) vQueue.pop_back();
        vQueue.push_back(j);
        if (vQueue[iHead] < j - w) ++iHead;
        vOut[j] = vRow[vQueue[iHead]];
    }
}

// What a carrying screen knows of one other gene against the target's windows: lower bounds on
// E(j) for the window at sRow (bands), or on its distance (iRowMin); a floor on the distance of
// the window at sFloor from today's screen. Windows k bases on lose k from each.
struct GeneBounds {
    int sRow = -1;  // -1: nothing known
    int iRowMin = 0;
    std::vector<std::int16_t> vRow;  // end columns 0 .. n; column 0 costs L
    int sFloor = -1;
    int iFloor = 0;

    int Floor(int s) const { return sFloor < 0 ? 0 : std::max(0, iFloor - (s - sFloor)); }
    int Bound(int s) const { return std::max(sRow < 0 ? 0 : iRowMin - (s - sRow), Floor(s)); }
};

// Consecutive candidates of one target, each screened from its predecessor's closest gene with
// the carried bounds; bBands: per end column, else per gene; bToday: only where today's screen
// aligns, else against every other gene.
class CarrySweep {
public:
    CarrySweep(const std::vector<Gene>& vGenes, const Target& target, int L, double dMinMismatches, bool bBands,
               bool bToday)
        : m_vGenes(vGenes),
          m_target(target),
          m_L(L),
          m_dMin(dMinMismatches),
          m_bBands(bBands),
          m_bToday(bToday),
          m_vBounds(vGenes.size()) {}

    // Screens every candidate and checks its verdict against the exact distances.
    Tally Run() {
        const int nGenes = static_cast<int>(m_vGenes.size());
        int hPrev = -1;  // the predecessor's closest gene
        int iPrev = 0;   // an upper bound on the predecessor's distance to it
        int sPrev = 0;
        std::vector<std::pair<int, int>> vOrder;  // (carried bound, gene)
        for (int k = 0; k < static_cast<int>(m_target.vStarts.size()); ++k) {
            const int s = m_target.vStarts[k];
            vOrder.clear();
            for (int h = 0; h < nGenes; ++h) {
                if (h == m_target.g) continue;
                const Fate fate = FateOf(k, h);
                if (fate == Fate::Settled) {
                    GeneBounds& bounds = m_vBounds[h];
                    bounds.iFloor = std::max(bounds.Floor(s), m_target.vSettledBy[Pair(k, h)]);
                    bounds.sFloor = s;
                }
                if (fate == Fate::Aligned && h != hPrev) vOrder.push_back({m_vBounds[h].Bound(s), h});
            }
            std::sort(vOrder.begin(), vOrder.end());
            if (hPrev >= 0 && FateOf(k, hPrev) == Fate::Aligned) vOrder.insert(vOrder.begin(), {0, hPrev});
            int U = hPrev >= 0 ? iPrev + (s - sPrev) : INT_MAX;
            int hU = INT_MAX;  // the closest gene so far; none while U is the carried bound
            for (const auto& [iUnused, h] : vOrder) {
                if (U < m_dMin) break;
                const int iLimit = h < hU || U == INT_MAX ? U : U - 1;
                if (m_vBounds[h].Bound(s) > iLimit) continue;
                int d = 0;
                if (Verify(k, h, s, iLimit, d) && (d < U || (d == U && h < hU))) {
                    U = d;
                    hU = h;
                }
            }
            Check(k, U, hU);
            if (hU != INT_MAX) hPrev = hU;
            iPrev = U;
            sPrev = s;
        }
        return m_tally;
    }

private:
    std::size_t Pair(int k, int h) const { return static_cast<std::size_t>(k) * m_vGenes.size() + h; }
    Fate FateOf(int k, int h) const { return m_bToday ? m_target.vFate[Pair(k, h)] : Fate::Aligned; }

    // Aligns candidate k with gene h where that can reach iLimit; d: the distance when it does.
    bool Verify(int k, int h, int s, int iLimit, int& d) {
        const int n = static_cast<int>(m_vGenes[h].vSeq.size());
        GeneBounds& bounds = m_vBounds[h];
        ++m_tally.nPairs;
        if (!m_bBands || n == 0) {
            m_tally.nColumns += n;
            d = m_target.vEnds[Pair(k, h)].iDistance;
            bounds.sRow = s;
            bounds.iRowMin = d;
            return true;
        }
        CarriedRow(bounds, s, n);
        const ScreeningProbe& probe = m_target.vProbes[k];
        const std::uint8_t* text = m_vGenes[h].vSeq.data();
        int iBest = INT_MAX;
        bounds.vRow.assign(m_vLower.begin(), m_vLower.end());
        for (const auto& [a, b] : BandPieces(iLimit)) {
            m_tally.nColumns += b - a + 1;
            // An alignment that starts left of the piece spans more than j - a + 1 columns.
            const auto visit = [&, a = a](int i, int score, const auto&, const auto&, const auto&) {
                const int j = a - 1 + i;
                const int iOutside = a == 1 ? INT_MAX : j - a + 2 - m_L;
                bounds.vRow[j] = static_cast<std::int16_t>(std::max(m_vLower[j], std::min(score, iOutside)));
                if (m_vLower[j] <= iLimit) iBest = std::min(iBest, score);
            };
            if (m_L <= bit_parallel::kWordBits)
                bit_parallel::RunColumns(probe.Narrow(), text + a - 1, b - a + 1, visit);
            else
                bit_parallel::RunColumns(probe.Wide(), text + a - 1, b - a + 1, visit);
        }
        bounds.iRowMin = *std::min_element(bounds.vRow.begin() + 1, bounds.vRow.end());
        bounds.sRow = s;
        bounds.sFloor = -1;
        const int iExact = m_target.vEnds[Pair(k, h)].iDistance;
        if ((iExact <= iLimit) != (iBest <= iLimit) || (iExact <= iLimit && iBest != iExact))
            Fail("a band misses the distance", m_target.g, s);
        d = iBest;
        return iBest <= iLimit;
    }

    // m_vLower[j]: the lower bound on E(j) of the window at s that the gene's bounds carry.
    void CarriedRow(const GeneBounds& bounds, int s, int n) {
        const int iFloor = bounds.Floor(s);
        if (bounds.sRow < 0 || bounds.vRow.empty()) {
            m_vLower.assign(n + 1, std::max(iFloor, bounds.sRow < 0 ? 0 : bounds.Bound(s)));
        } else {
            const int iGap = s - bounds.sRow;
            SlidingMin(bounds.vRow, iGap, m_vLower, m_vQueue);
            for (int& e : m_vLower) e = std::max({e - iGap, iFloor, 0});
        }
        m_vLower[0] = m_L;
    }

    // The bands that verify the end columns whose bound reaches iLimit, joined where they touch:
    // columns [a, b], 1-based. An alignment within iLimit spans at most L + iLimit columns.
    const std::vector<std::pair<int, int>>& BandPieces(int iLimit) {
        const int n = static_cast<int>(m_vLower.size()) - 1;
        const long long iSpan = std::min<long long>(n, static_cast<long long>(m_L) + iLimit);
        m_vPieces.clear();
        for (int j = 1; j <= n; ++j) {
            if (m_vLower[j] > iLimit) continue;
            const int a = static_cast<int>(std::max<long long>(1, j - iSpan + 1));
            if (!m_vPieces.empty() && a <= m_vPieces.back().second + 1)
                m_vPieces.back().second = j;
            else
                m_vPieces.push_back({a, j});
        }
        return m_vPieces;
    }

    // The verdict must be that of the exact distances: rejected alike, else the same closest gene
    // (the lowest index among equally close ones) and distance.
    void Check(int k, int U, int hU) const {
        int iDistance = INT_MAX;
        int hClosest = -1;
        for (int h = 0; h < static_cast<int>(m_vGenes.size()); ++h)
            if (h != m_target.g && m_target.vEnds[Pair(k, h)].iDistance < iDistance) {
                iDistance = m_target.vEnds[Pair(k, h)].iDistance;
                hClosest = h;
            }
        const bool bRejected = iDistance < m_dMin;
        if (bRejected != (U < m_dMin) || (!bRejected && hClosest >= 0 && (hU != hClosest || U != iDistance)))
            Fail("the carried bounds change the verdict", m_target.g, m_target.vStarts[k]);
    }

    const std::vector<Gene>& m_vGenes;
    const Target& m_target;
    const int m_L;
    const double m_dMin;
    const bool m_bBands;
    const bool m_bToday;
    std::vector<GeneBounds> m_vBounds;
    std::vector<int> m_vLower, m_vQueue;
    std::vector<std::pair<int, int>> m_vPieces;
    Tally m_tally;
};

bool SameVerdicts(std::span<const CandidateVerdict> a, const std::vector<CandidateVerdict>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CandidateVerdict& x, const CandidateVerdict& y) {
        return x.iDistance == y.iDistance && x.iHitGene == y.iHitGene && x.bRejected == y.bRejected;
    });
}

double Cpu(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
    DesignParameters params;
    int nKeep = INT_MAX;
    int iEvery = 1;
    const char* pPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--probe-length") == 0 && i + 1 < argc)
            params.iProbeLength = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--genes") == 0 && i + 1 < argc)
            nKeep = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc)
            iEvery = std::max(1, std::atoi(argv[++i]));
        else
            pPath = argv[i];
    }
    if (!pPath) {
        std::fprintf(stderr, "usage: neighbour_bounds_replay [--probe-length L] [--genes N] [--every K] GENES.fa\n");
        return 2;
    }
    std::ifstream in(pPath, std::ios::binary);
    std::vector<Gene> vGenes = ReadGenes(in).vGenes;
    if (static_cast<int>(vGenes.size()) > nKeep) vGenes.resize(nKeep);
    const int L = params.iProbeLength;
    const int nGenes = static_cast<int>(vGenes.size());
    const DerivedValues derived = DeriveValues(params, nGenes);
    const FilterLimits limits = MakeFilterLimits(params, derived);
    WordIndex index;
    index.Build(vGenes);
    const ScreenSettings settings{L, derived.dMinMismatches, DefaultSimdPath(), true};

    // all pairs, (a) the search's screen, (b), (c), then (b) and (c) without today's bounds
    constexpr int kRows = 6;
    const char* aNames[kRows] = {"every pair, bounds off", "(a) today's bounds",   "(b) (a) + gene carry-over",
                                 "(c) (b) + column bands", "    carry-over alone", "    carry-over + bands alone"};
    Tally aTally[kRows];
    double aCpu[kRows] = {};
    long long nCandidates = 0;
    int nTargets = 0;
    for (int g = 0; g < nGenes; g += iEvery, ++nTargets) {
        Target target = CollectTarget(vGenes, g, index, params, limits);
        const long long K = static_cast<long long>(target.vStarts.size());
        nCandidates += K;
        std::clock_t t0 = std::clock();
        ExactEnds(vGenes, target, settings.path);
        aCpu[0] += Cpu(t0);
        aTally[0].nPairs += K * (nGenes - 1);
        aTally[0].nColumns +=
            K * (static_cast<long long>(TotalLength(vGenes)) - static_cast<long long>(vGenes[g].vSeq.size()));

        CandidateScreen screen;
        t0 = std::clock();
        screen.Run(vGenes, target.vSegments, target.vStarts, settings, [] { return false; });
        aCpu[1] += Cpu(t0);
        aTally[1].nPairs += screen.AlignedPairs();
        aTally[1].nColumns += screen.AlignedColumns();
        Tally today;
        const std::vector<CandidateVerdict> vToday = ReplayToday(vGenes, target, derived.dMinMismatches, today);
        if (today.nPairs != screen.AlignedPairs() || today.nColumns != screen.AlignedColumns() ||
            !SameVerdicts(screen.Verdicts(), vToday))
            Fail("the replay of today's screen differs from the search's", g, 0);

        for (int row = 2; row < kRows; ++row) {
            t0 = std::clock();
            const Tally tally =
                CarrySweep(vGenes, target, L, derived.dMinMismatches, row == 3 || row == 5, row < 4).Run();
            aCpu[row] += Cpu(t0);
            aTally[row].nPairs += tally.nPairs;
            aTally[row].nColumns += tally.nColumns;
        }
    }
    std::printf("%s: %d genes, L = %d, %d targets (every %d.), %lld candidates, rejection below %.1f edits, path %s\n",
                pPath, nGenes, L, nTargets, iEvery, nCandidates, derived.dMinMismatches, SimdPathName(settings.path));
    std::printf("%-30s %13s %7s %16s %7s %7s %8s\n", "", "pairs", "share", "probe-columns", "share", "/(a)", "cpu_s");
    for (int row = 0; row < kRows; ++row)
        std::printf("%-30s %13lld %7.3f %16lld %7.3f %7.3f %8.2f\n", aNames[row], aTally[row].nPairs,
                    static_cast<double>(aTally[row].nPairs) / static_cast<double>(aTally[0].nPairs),
                    aTally[row].nColumns,
                    static_cast<double>(aTally[row].nColumns) / static_cast<double>(aTally[0].nColumns),
                    static_cast<double>(aTally[row].nColumns) / static_cast<double>(aTally[1].nColumns), aCpu[row]);
    std::printf("(c)/(a) columns: %.3f; every verdict of (b) and (c) equals the exact distances'\n",
                static_cast<double>(aTally[3].nColumns) / static_cast<double>(aTally[1].nColumns));
    return 0;
}
