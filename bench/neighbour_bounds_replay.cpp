// Replays the distance screen of target genes and counts the pairs of candidate and other gene,
// and their probe-columns, that bounds carried from the neighbouring windows would leave to align,
// against what today's screen aligns.
//
// First, for every candidate of a target (the search's: filters, 3' limit, contiguous-match mask)
// and every other gene, the exact distance and end columns with the bounds off. Then:
// (a) today's screen: the search's CandidateScreen on the target's blocks, its pairs and columns;
// (b) today's rounds and neighbour bounds (every 8th candidate and the last, each after the one
//     before; then every 2nd between two screened ones; then the rest), with the gene-level
//     carry-over: a candidate starts from the closest gene of a screened neighbour k bases away,
//     whose distance moved by at most k (an upper bound U), aligns that gene first, the others in
//     ascending order of the lower bound that the neighbours carry, and skips a gene whose bound
//     exceeds U (a gene of higher index than the closest so far, which loses a tie, already when
//     its bound reaches U); U falls to each closer distance found, and a candidate is rejected as
//     soon as U lies below the threshold;
// (c) (b) with the bounds kept per end column j of the other gene, E(j) the smallest cost of an
//     alignment of the whole candidate that ends there. From a neighbour k bases before,
//     E(j) >= min(E'(j - k) .. E'(j)) - k; from one k bases after, E(j) >= max(E'(j) .. E'(j + k)) - k.
//     A gene is verified only at the end columns whose bound can still reach U, each over the
//     L + U columns before it that an alignment within U can span; the bands that touch are
//     joined and each is aligned on its own (their columns count). A band from column a gives at
//     column j its score, or less for an alignment that starts left of it and so spans at least
//     j - a + 2 columns: the bound kept is the larger of the carried one and
//     min(score, j - a + 2 - L). A gene skipped on its distance bound keeps only that bound.
// (b) and (c) walk a target's candidates as one chain (today's screen starts afresh in each block
// of 512 windows). All three must give every candidate the closest non-target and distance of the
// exact distances, or reject it as they do; the replay stops with an error otherwise.
//
// Usage: neighbour_bounds_replay [--probe-length L] [--genes N] [--every K] [--strides S,..,1] GENES.fa
// --genes N keeps the first N genes of the file; --every K screens every Kth of them as a target
// (against all kept genes); --strides sets the rounds of (b) and (c) (default today's 8,2,1).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <numeric>
#include <span>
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

// Today's rounds against one other gene (see CandidateScreen).
constexpr int kStrides[] = {8, 2, 1};

struct Tally {
    long long nPairs = 0;
    long long nColumns = 0;
    long long aRoundColumns[2] = {};  // the columns of the first round of (b) and (c), and of the others
};

// A target gene's candidates and their exact distances and ends against every gene
// ([candidate * genes + gene]; the target's own column unused).
struct Target {
    int g = 0;
    std::vector<CandidateSegment> vSegments;
    std::vector<int> vStarts;
    std::vector<ScreeningProbe> vProbes;
    std::vector<ProbeEnds> vEnds;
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

// The verdict of the exact distances: the closest other gene (the lowest index among equally
// close ones) and its distance, rejected below the threshold.
CandidateVerdict ExactVerdict(const Target& target, int k, int nGenes, double dMinMismatches) {
    CandidateVerdict verdict;
    for (int h = 0; h < nGenes; ++h) {
        const int d = target.vEnds[static_cast<std::size_t>(k) * nGenes + h].iDistance;
        if (h != target.g && d < verdict.iDistance) {
            verdict.iDistance = d;
            verdict.iHitSequence = h;
        }
    }
    verdict.bRejected = verdict.iDistance < dMinMismatches;
    return verdict;
}

// Whether a screen's verdict is that of the exact distances: rejected alike, else the same
// closest gene and distance.
bool Exact(const CandidateVerdict& verdict, const CandidateVerdict& exact) {
    return verdict.bRejected == exact.bRejected &&
           (exact.bRejected || (verdict.iHitSequence == exact.iHitSequence && verdict.iDistance == exact.iDistance));
}

// What the carrying screen knows of a candidate it has screened: its closest gene so far and an
// upper bound on the distance to it (exact unless the candidate was rejected by the bound alone).
struct Screened {
    int hClosest = -1;
    int iUpper = INT_MAX;
};

// The carrying screen of one target's candidates, (b) or, with bBands, (c) (see the top). It walks
// the first round's candidates in order and screens the others between each two of them, so that
// only the end-column bounds of the candidates still to be used as neighbours are kept.
class RoundSweep {
public:
    RoundSweep(const std::vector<Gene>& vGenes, const Target& target, int L, double dMinMismatches, bool bBands,
               const std::vector<int>& vStrides)
        : m_vGenes(vGenes),
          m_target(target),
          m_nGenes(static_cast<int>(vGenes.size())),
          m_L(L),
          m_dMin(dMinMismatches),
          m_bBands(bBands),
          m_vStrides(vStrides) {}

    Tally Run() {
        const int K = static_cast<int>(m_target.vStarts.size());
        m_vScreened.assign(K, {});
        m_vBound.assign(static_cast<std::size_t>(K) * m_nGenes, 0);
        m_vRows.assign(static_cast<std::size_t>(K) * m_nGenes, {});
        for (int l = -1, r = 0; r < K; l = r, r = std::min(r + m_vStrides[0], K - 1)) {
            Screen(r, l, -1, 0, true);
            if (l < 0) continue;
            for (std::size_t i = 1; i < m_vStrides.size(); ++i) {
                const int iCoarser = m_vStrides[i - 1];
                for (int k = l + m_vStrides[i]; k < r; k += m_vStrides[i]) {
                    if ((k - l) % iCoarser == 0) continue;
                    const int iLeft = k - (k - l) % iCoarser;
                    Screen(k, iLeft, std::min(iLeft + iCoarser, r), 1, i + 1 < m_vStrides.size());
                }
            }
            for (int k = l; k < r; ++k) ForgetRows(k);
            if (r == K - 1) break;
        }
        return m_tally;
    }

private:
    std::size_t Pair(int k, int h) const { return static_cast<std::size_t>(k) * m_nGenes + h; }
    int Gap(int k, int n) const { return std::abs(m_target.vStarts[k] - m_target.vStarts[n]); }

    void ForgetRows(int k) {
        for (int h = 0; h < m_nGenes; ++h) std::vector<std::int16_t>().swap(m_vRows[Pair(k, h)]);
    }

    // The lower bound on candidate k's distance to gene h that neighbours l and r carry (-1: none).
    int GeneBound(int h, int l, int r, int gl, int gr) const {
        return std::max({0, l >= 0 ? m_vBound[Pair(l, h)] - gl : 0, r >= 0 ? m_vBound[Pair(r, h)] - gr : 0});
    }

    // Screens candidate k of the first round (iRound 0) or a later one between its screened
    // neighbours l and r (-1: none); bKeep: later candidates take their bounds from this one.
    void Screen(int k, int l, int r, int iRound, bool bKeep) {
        m_iRound = iRound;
        const int gl = l >= 0 ? Gap(k, l) : 0;
        const int gr = r >= 0 ? Gap(k, r) : 0;
        long long iU = LLONG_MAX;
        int hFirst = -1;
        for (const auto& [n, gap] : {std::pair{l, gl}, std::pair{r, gr}})
            if (n >= 0 && m_vScreened[n].hClosest >= 0 && m_vScreened[n].iUpper + static_cast<long long>(gap) < iU) {
                iU = m_vScreened[n].iUpper + static_cast<long long>(gap);
                hFirst = m_vScreened[n].hClosest;
            }
        int U = static_cast<int>(std::min<long long>(iU, INT_MAX));
        m_vOrder.clear();
        for (int h = 0; h < m_nGenes; ++h)
            if (h != m_target.g && h != hFirst) m_vOrder.push_back({GeneBound(h, l, r, gl, gr), h});
        std::sort(m_vOrder.begin(), m_vOrder.end());
        if (hFirst >= 0) m_vOrder.insert(m_vOrder.begin(), {GeneBound(hFirst, l, r, gl, gr), hFirst});
        int hU = INT_MAX;  // the closest gene verified; none while U is the neighbours' bound
        for (const auto& [iBound, h] : m_vOrder) {
            const std::size_t p = Pair(k, h);
            m_vBound[p] = iBound;
            if (U < m_dMin) continue;  // rejected
            const int iLimit = h < hU || U == INT_MAX ? U : U - 1;
            int d = 0;
            bool bFound = false;
            if (!m_bBands) {
                if (iBound > iLimit) continue;
                bFound = VerifyWhole(k, h, d);
            } else {
                if (iBound > iLimit) continue;
                std::vector<std::int16_t>& vRow = m_vRows[p];
                CarriedRow(h, k, l, r, gl, gr, vRow);
                if (m_vBound[p] <= iLimit) bFound = VerifyBands(k, h, iLimit, vRow, d);
                if (!bKeep) vRow.clear();
            }
            if (bFound && (d < U || (d == U && h < hU))) {
                U = d;
                hU = h;
            }
        }
        m_vScreened[k] = {hU != INT_MAX ? hU : hFirst, U};
        Check(k, U, hU);
    }

    bool VerifyWhole(int k, int h, int& d) {
        ++m_tally.nPairs;
        m_tally.nColumns += static_cast<long long>(m_vGenes[h].vSeq.size());
        m_tally.aRoundColumns[m_iRound] += static_cast<long long>(m_vGenes[h].vSeq.size());
        d = m_target.vEnds[Pair(k, h)].iDistance;
        m_vBound[Pair(k, h)] = d;
        return true;
    }

    // vRow[j]: the lower bound on E(j) of candidate k against gene h that its neighbours carry
    // (column 0 costs L); m_vBound of the pair: the smallest. From the left neighbour, gl bases
    // before: E(j) >= min(E_l(j - gl) .. E_l(j)) - gl; from the right one, gr bases on:
    // E(j) >= max(E_r(j) .. E_r(j + gr)) - gr. A neighbour without a row gives its distance bound.
    void CarriedRow(int h, int k, int l, int r, int gl, int gr, std::vector<std::int16_t>& vRow) {
        const int n = static_cast<int>(m_vGenes[h].vSeq.size());
        vRow.assign(n + 1, 0);
        Side(vRow, l, h, gl, false);
        Side(vRow, r, h, gr, true);
        vRow[0] = static_cast<std::int16_t>(m_L);
        m_vBound[Pair(k, h)] = n == 0 ? m_L : *std::min_element(vRow.begin() + 1, vRow.end());
    }

    void Side(std::vector<std::int16_t>& vRow, int c, int h, int gap, bool bRight) {
        if (c < 0) return;
        const std::vector<std::int16_t>& vFrom = m_vRows[Pair(c, h)];
        const int n = static_cast<int>(vRow.size()) - 1;
        if (vFrom.empty()) {
            const int iBound = m_vBound[Pair(c, h)] - gap;
            for (int j = 1; j <= n; ++j) vRow[j] = static_cast<std::int16_t>(std::max<int>(vRow[j], iBound));
            return;
        }
        // A sliding minimum (left) or maximum (right) over gap + 1 columns, with a queue of columns.
        m_vQueue.clear();
        std::size_t iHead = 0;
        const auto better = [bRight](int a, int b) { return bRight ? a >= b : a <= b; };
        for (int i = 0; i <= n; ++i) {
            const int j = bRight ? n - i : i;  // the right side looks ahead: walk the columns down
            while (m_vQueue.size() > iHead && better(vFrom[j], vFrom[m_vQueue.back()])) m_vQueue.pop_back();
            m_vQueue.push_back(j);
            if (std::abs(m_vQueue[iHead] - j) > gap) ++iHead;
            if (j > 0) vRow[j] = static_cast<std::int16_t>(std::max<int>(vRow[j], vFrom[m_vQueue[iHead]] - gap));
        }
    }

    // Aligns candidate k with gene h in the bands of the end columns whose bound reaches iLimit and
    // keeps what they give in vRow; d: the distance when it lies within iLimit.
    bool VerifyBands(int k, int h, int iLimit, std::vector<std::int16_t>& vRow, int& d) {
        const int n = static_cast<int>(vRow.size()) - 1;
        ++m_tally.nPairs;
        const ScreeningProbe& probe = m_target.vProbes[k];
        const std::uint8_t* text = m_vGenes[h].vSeq.data();
        m_vLower.assign(vRow.begin(), vRow.end());
        int iBest = INT_MAX;
        for (const auto& [a, b] : BandPieces(iLimit)) {
            m_tally.nColumns += b - a + 1;
            m_tally.aRoundColumns[m_iRound] += b - a + 1;
            // An alignment that starts left of the piece spans more than j - a + 1 columns.
            const auto visit = [&, a = a](int i, int score, const auto&, const auto&, const auto&) {
                const int j = a - 1 + i;
                const int iOutside = a == 1 ? INT_MAX : j - a + 2 - m_L;
                vRow[j] = static_cast<std::int16_t>(std::max(m_vLower[j], std::min(score, iOutside)));
                if (m_vLower[j] <= iLimit) iBest = std::min(iBest, score);
            };
            if (m_L <= bit_parallel::kWordBits)
                bit_parallel::RunColumns(probe.Narrow(), text + a - 1, b - a + 1, visit);
            else
                bit_parallel::RunColumns(probe.Wide(), text + a - 1, b - a + 1, visit);
        }
        if (n > 0) m_vBound[Pair(k, h)] = *std::min_element(vRow.begin() + 1, vRow.end());
        const int iExact = m_target.vEnds[Pair(k, h)].iDistance;
        if (n > 0 && ((iExact <= iLimit) != (iBest <= iLimit) || (iExact <= iLimit && iBest != iExact)))
            Fail("a band misses the distance", m_target.g, m_target.vStarts[k]);
        d = n > 0 ? iBest : m_L;
        return d <= iLimit;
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

    void Check(int k, int U, int hU) const {
        const CandidateVerdict verdict{U, hU, U < m_dMin};
        if (!Exact(verdict, ExactVerdict(m_target, k, m_nGenes, m_dMin)))
            Fail("the carried bounds change the verdict", m_target.g, m_target.vStarts[k]);
    }

    const std::vector<Gene>& m_vGenes;
    const Target& m_target;
    const int m_nGenes;
    const int m_L;
    const double m_dMin;
    const bool m_bBands;
    const std::vector<int>& m_vStrides;  // coarsest first, each dividing the one before, the last 1
    std::vector<Screened> m_vScreened;
    std::vector<int> m_vBound;                       // [candidate][gene]: a lower bound or the distance
    std::vector<std::vector<std::int16_t>> m_vRows;  // [candidate][gene]: per end column (bands)
    std::vector<std::pair<int, int>> m_vOrder;       // (bound, gene)
    std::vector<int> m_vLower, m_vQueue;
    std::vector<std::pair<int, int>> m_vPieces;
    Tally m_tally;
    int m_iRound = 0;
};

// "32,8,2,1": strides of rounds, coarsest first, each dividing the one before and the last 1.
std::vector<int> ParseStrides(const char* pText) {
    std::vector<int> v;
    for (const char* p = pText; *p; p += *p == ',' ? 1 : 0) {
        char* pEnd = nullptr;
        v.push_back(static_cast<int>(std::strtol(p, &pEnd, 10)));
        if (pEnd == p || v.back() < 1 || (v.size() > 1 && v[v.size() - 2] % v.back() != 0)) {
            std::fprintf(stderr, "neighbour_bounds_replay: bad strides %s\n", pText);
            std::exit(2);
        }
        p = pEnd;
    }
    if (v.empty() || v.back() != 1) {
        std::fprintf(stderr, "neighbour_bounds_replay: the strides %s do not end with 1\n", pText);
        std::exit(2);
    }
    return v;
}

double Cpu(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
    DesignParameters params;
    int nKeep = INT_MAX;
    int iEvery = 1;
    std::vector<int> vStrides(std::begin(kStrides), std::end(kStrides));
    const char* pPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--probe-length") == 0 && i + 1 < argc)
            params.iProbeLength = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--genes") == 0 && i + 1 < argc)
            nKeep = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--strides") == 0 && i + 1 < argc)
            vStrides = ParseStrides(argv[++i]);
        else if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc)
            iEvery = std::max(1, std::atoi(argv[++i]));
        else
            pPath = argv[i];
    }
    if (!pPath) {
        std::fprintf(
            stderr,
            "usage: neighbour_bounds_replay [--probe-length L] [--genes N] [--every K] [--strides S,..,1] GENES.fa\n");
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
    constexpr int kRows = 4;
    const char* aNames[kRows] = {"every pair, bounds off", "(a) today's bounds", "(b) (a) + gene carry-over",
                                 "(c) (b) + column bands"};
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
        const std::span<const CandidateVerdict> vToday = screen.Verdicts();
        for (int k = 0; k < static_cast<int>(K); ++k)
            if (!Exact(vToday[k], ExactVerdict(target, k, nGenes, derived.dMinMismatches)))
                Fail("the search's screen differs from the exact distances", g, target.vStarts[k]);

        for (int row = 2; row < kRows; ++row) {
            t0 = std::clock();
            const Tally tally = RoundSweep(vGenes, target, L, derived.dMinMismatches, row == 3, vStrides).Run();
            aCpu[row] += Cpu(t0);
            aTally[row].nPairs += tally.nPairs;
            aTally[row].nColumns += tally.nColumns;
            for (int i = 0; i < 2; ++i) aTally[row].aRoundColumns[i] += tally.aRoundColumns[i];
        }
        std::fprintf(
            stderr, "%d targets to gene %d: columns of (a) %lld, (b) %lld, (c) %lld; first round of (c) %lld\n",
            nTargets + 1, g, aTally[1].nColumns, aTally[2].nColumns, aTally[3].nColumns, aTally[3].aRoundColumns[0]);
    }
    std::string strStrides;
    for (const int iStride : vStrides) {
        if (!strStrides.empty()) strStrides += ',';
        strStrides += std::to_string(iStride);
    }
    std::printf(
        "%s: %d genes, L = %d, %d targets (every %d.), %lld candidates, rejection below %.1f edits, path %s, "
        "rounds of (b) and (c) %s\n",
        pPath, nGenes, L, nTargets, iEvery, nCandidates, derived.dMinMismatches, SimdPathName(settings.path),
        strStrides.c_str());
    std::printf("%-30s %13s %7s %16s %7s %7s %8s\n", "", "pairs", "share", "probe-columns", "share", "/(a)", "cpu_s");
    for (int row = 0; row < kRows; ++row)
        std::printf("%-30s %13lld %7.3f %16lld %7.3f %7.3f %8.2f\n", aNames[row], aTally[row].nPairs,
                    static_cast<double>(aTally[row].nPairs) / static_cast<double>(aTally[0].nPairs),
                    aTally[row].nColumns,
                    static_cast<double>(aTally[row].nColumns) / static_cast<double>(aTally[0].nColumns),
                    static_cast<double>(aTally[row].nColumns) / static_cast<double>(aTally[1].nColumns), aCpu[row]);
    for (int row = 2; row < kRows; ++row)
        std::printf("%.3s columns in the first round and the others: %.3f %.3f of (a)'s\n", aNames[row],
                    static_cast<double>(aTally[row].aRoundColumns[0]) / static_cast<double>(aTally[1].nColumns),
                    static_cast<double>(aTally[row].aRoundColumns[1]) / static_cast<double>(aTally[1].nColumns));
    std::printf("(c)/(a) columns: %.3f; every verdict of (b) and (c) equals the exact distances'\n",
                static_cast<double>(aTally[3].nColumns) / static_cast<double>(aTally[1].nColumns));
    return 0;
}
