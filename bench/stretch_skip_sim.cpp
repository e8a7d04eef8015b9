// Replays the distance screen on a gene file with the neighbour bound kept per part of each other
// gene instead of per whole gene, and prints what each would align.
//
// LENGTH: stretches of LENGTH bases overlapping by 2L - 1, so that every alignment of a window (at
// most L + L columns) lies inside one stretch and the gene's distance is the smallest of its
// stretches'. Each stretch is a text of its own, so windows k bases apart differ by at most k in
// their distance to it: a candidate is aligned only on the stretches that its neighbours'
// distances there do not settle, each stretch in batches of its own.
// eLENGTH: parts of LENGTH bases that do not overlap, each holding the alignments that end in it
// (the whole-gene pass finds them all at once); a candidate is aligned over the runs of parts it
// needs, led in by 2L - 1 bases, the runs batched in start order. These are aligned one probe at a
// time: their columns and lanes count, their time does not.
//
// The candidates are the search's (filters, contiguous-match mask, 3' limit, blocks of 512 windows
// screened in groups of 2048 or W windows); --every N takes every Nth target gene only, against all
// genes. First the search's own screen, then the uncut replay ("whole", which must align the same
// pairs) and each cut. Columns: the bases of all parts over the genes' (the overlap's cost),
// candidate-part pairs aligned (runs for eLENGTH), their probe-columns, those over the search's,
// the same without the overlap or lead-in (what the cut could reach at best), the lanes times
// columns that the kernels run (part-filled batches included) over the replay's, processor seconds
// of the screen and over the search's, processor seconds in the kernels and their ns per
// lane-column. A cut whose verdicts differ from the search's shows "differs".
// Usage: stretch_skip_sim [--probe-length L] [--every N] [--group W] GENES.fa [[e]LENGTH...]
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "bench/search_candidates.h"
#include "engine/internal/bit_parallel.h"
#include "engine/internal/screening_batch.h"
#include "engine/internal/screening_candidates.h"
#include "engine/probe_search.h"
#include "engine/word_index.h"
#include "input/gene_reader.h"

namespace {

using namespace kestrel;

// The search's rounds; the uncut replay, which must align the search's pairs, checks them.
constexpr int kStrides[] = {8, 2, 1};
constexpr int kNoBound = INT_MIN / 2;

struct Stretch {
    int iFrom;
    int iLength;
};

// Processor seconds of this thread: the kernels' share of the screen.
double ThreadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Stretches of iLength bases overlapping by iOverlap; one stretch when the gene is no longer.
std::vector<Stretch> CutStretches(int n, int iLength, int iOverlap) {
    std::vector<Stretch> v;
    const int iStep = iLength - iOverlap;
    int a = 0;
    for (; a + iLength < n; a += iStep) v.push_back({a, iLength});
    v.push_back({a, n - a});
    return v;
}

// The batched kernels of the path for probes of iProbeLength bases, fewest lanes first.
std::span<const screening_batch::Kernel> KernelsOf(int iProbeLength, SimdPath path) {
    return screening_batch::PathKernels(path, iProbeLength <= 64 ? 1 : 2, false);
}

// The lanes of a full batch; 1 on the scalar path.
int FullLanes(int iProbeLength, SimdPath path) {
    const std::span<const screening_batch::Kernel> kernels = KernelsOf(iProbeLength, path);
    return kernels.empty() ? 1 : kernels.back().iLanes;
}

// The lanes that the kernels run for nProbes probes: full batches on the widest kernel, the rest
// on the narrowest that holds it.
long long LanesRun(int nProbes, int iProbeLength, SimdPath path) {
    const int iRest = nProbes % FullLanes(iProbeLength, path);
    for (const screening_batch::Kernel& kernel : KernelsOf(iProbeLength, path))
        if (iRest > 0 && kernel.iLanes >= iRest) return nProbes - iRest + kernel.iLanes;
    return nProbes;
}

// The screen of CandidateScreen with one bound per candidate and stretch of the other gene.
class StretchScreen {
public:
    // bEnds: parts that do not overlap, each holding the alignments that end in it (see PartBound).
    StretchScreen(int iStretch, int iOverlap, bool bEnds)
        : m_iStretch(iStretch), m_iOverlap(iOverlap), m_bEnds(bEnds) {}

    void Run(const std::vector<Gene>& vGenes, const std::vector<CandidateSegment>& vSegments,
             const std::vector<int>& vStarts, const ScreenSettings& settings) {
        m_path = settings.path;
        m_vProbes.clear();
        for (const CandidateSegment& segment : vSegments)
            for (int k = segment.iBegin; k < segment.iEnd; ++k)
                m_vProbes.emplace_back(vGenes[segment.g].vSeq.data() + vStarts[k], settings.iProbeLength);
        m_vVerdicts.assign(vStarts.size(), {});
        m_vRoundMin.resize(vStarts.size());
        for (int h = 0; h < static_cast<int>(vGenes.size()); ++h)
            ScreenAgainst(vGenes[h], h, vSegments, vStarts, settings);
    }

    const std::vector<CandidateVerdict>& Verdicts() const { return m_vVerdicts; }
    long long nPairs = 0;        // candidate and stretch
    long long nColumns = 0;      // their probe-columns
    long long nOwnColumns = 0;   // the same without the overlap: each stretch up to the next one's start
    double dKernel = 0.0;        // processor seconds in the kernels
    long long nLaneColumns = 0;  // vector lanes times columns that the kernels run, filled or not

private:
    int& Bound(int k, int s) { return m_vBound[static_cast<std::size_t>(k) * m_vStretches.size() + s]; }

    void ScreenAgainst(const Gene& other, int h, const std::vector<CandidateSegment>& vSegments,
                       const std::vector<int>& vStarts, const ScreenSettings& settings) {
        m_vStretches = CutStretches(static_cast<int>(other.vSeq.size()), m_iStretch, m_bEnds ? 0 : m_iOverlap);
        const int nS = static_cast<int>(m_vStretches.size());
        m_vBound.assign(vStarts.size() * nS, kNoBound);
        m_vWhole.assign(vStarts.size(), kNoBound);
        m_vNeed.assign(vStarts.size() * nS, 0);
        m_vTodo.resize(nS);
        int iCoarser = 0;
        for (const int iStride : kStrides) {
            for (auto& v : m_vTodo) v.clear();
            m_vRound.clear();
            for (const CandidateSegment& segment : vSegments)
                if (segment.g != h) ListRound(segment, vStarts, iStride, iCoarser, settings.dMinMismatches);
            iCoarser = iStride;
            for (const int k : m_vRound) m_vRoundMin[k] = INT_MAX;
            if (m_bEnds) AlignEnds(other, settings.iProbeLength);
            for (int s = 0; s < nS; ++s) {
                if (m_vTodo[s].empty()) continue;
                m_vDistance.resize(m_vTodo[s].size());
                const double t0 = ThreadCpu();
                ScreenDistances(m_vProbes, m_vTodo[s], other.vSeq.data() + m_vStretches[s].iFrom,
                                m_vStretches[s].iLength, m_vDistance.data(), settings.path);
                dKernel += ThreadCpu() - t0;
                nLaneColumns += LanesRun(static_cast<int>(m_vTodo[s].size()), settings.iProbeLength, settings.path) *
                                m_vStretches[s].iLength;
                nPairs += static_cast<long long>(m_vTodo[s].size());
                nColumns += static_cast<long long>(m_vTodo[s].size()) * m_vStretches[s].iLength;
                nOwnColumns +=
                    static_cast<long long>(m_vTodo[s].size()) *
                    (s + 1 < nS ? m_vStretches[s + 1].iFrom - m_vStretches[s].iFrom : m_vStretches[s].iLength);
                for (std::size_t i = 0; i < m_vTodo[s].size(); ++i) {
                    const int k = m_vTodo[s][i];
                    Bound(k, s) = m_vDistance[i];
                    m_vRoundMin[k] = std::min(m_vRoundMin[k], m_vDistance[i]);
                }
            }
            // The stretches left out of a candidate lie no closer than its closest gene so far and
            // not below the threshold, so the aligned ones decide its verdict.
            for (const int k : m_vRound) {
                const int d = m_vRoundMin[k];
                m_vWhole[k] = std::min(m_vWhole[k], d);
                CandidateVerdict& verdict = m_vVerdicts[k];
                if (d < verdict.iDistance) {
                    verdict.iDistance = d;
                    verdict.iHitSequence = h;
                }
                if (d < settings.dMinMismatches) verdict.bRejected = true;
            }
        }
    }

    void ListRound(const CandidateSegment& segment, const std::vector<int>& vStarts, int iStride, int iCoarser,
                   double dMinMismatches) {
        const int iFirst = segment.iBegin;
        const int K = segment.iEnd - segment.iBegin;
        const int nS = static_cast<int>(m_vStretches.size());
        for (int k = 0; k < K; k += iStride) {
            const bool bEarlier = iCoarser > 0 && (k % iCoarser == 0 || k == K - 1);
            if (bEarlier || m_vVerdicts[iFirst + k].bRejected) continue;
            List(iFirst + k, vStarts, iCoarser, K, iFirst, k, nS, dMinMismatches, iStride == 1);
        }
        if (iCoarser == 0 && K - 1 > 0 && (K - 1) % iStride != 0 && !m_vVerdicts[iFirst + K - 1].bRejected)
            List(iFirst + K - 1, vStarts, 0, K, iFirst, K - 1, nS, dMinMismatches, false);
    }

    // Lists candidate c (the k-th of its segment) on each stretch its neighbours do not settle. When
    // their whole-gene bounds settle it, so do all the stretch bounds, which only the candidates of
    // the final round, neighbours of none, need not keep.
    void List(int c, const std::vector<int>& vStarts, int iCoarser, int K, int iFirst, int k, int nS,
              double dMinMismatches, bool bFinal) {
        const CandidateVerdict& verdict = m_vVerdicts[c];
        const auto settles = [&](int iBound) { return iBound >= dMinMismatches && iBound >= verdict.iDistance; };
        if (iCoarser == 0) {
            for (int s = 0; s < nS; ++s) Todo(c, s);
            m_vWhole[c] = INT_MAX;
            m_vRound.push_back(c);
            return;
        }
        const int iLeft = iFirst + k - k % iCoarser;
        const int iRight = iFirst + std::min(k - k % iCoarser + iCoarser, K - 1);
        const int dLeft = vStarts[c] - vStarts[iLeft];
        const int dRight = vStarts[iRight] - vStarts[c];
        const bool bWhole = settles(std::max(m_vWhole[iLeft] - dLeft, m_vWhole[iRight] - dRight));
        if (bWhole && bFinal) return;
        bool bAny = false;
        int iWhole = INT_MAX;
        for (int s = 0; s < nS; ++s) {
            const int iBound = PartBound(iLeft, iRight, s, dLeft, dRight);
            if (bWhole || settles(iBound)) {
                Bound(c, s) = iBound;
                iWhole = std::min(iWhole, iBound);
                continue;
            }
            Todo(c, s);
            bAny = true;
        }
        m_vWhole[c] = iWhole;
        if (bAny) m_vRound.push_back(c);
    }

    void Todo(int c, int s) {
        if (m_bEnds)
            m_vNeed[static_cast<std::size_t>(c) * m_vStretches.size() + s] = 1;
        else
            m_vTodo[s].push_back(c);
    }

    // A lower bound on candidate c's distance in part s from its neighbours'. On a stretch, a text
    // of its own, windows d apart differ by at most d. Among the alignments that end in a part of
    // the whole gene, the right neighbour's (d bases on) come from the candidate's by dropping its
    // first d bases and inserting d at the end: at most d more. The left neighbour's come from the
    // candidate's by dropping its last d bases, which moves the end back by at most d plus their
    // cost, into the part before at most, and adding d bases in front; or by also inserting the
    // columns that the dropped bases held: at most 2d more.
    int PartBound(int iLeft, int iRight, int s, int dLeft, int dRight) {
        if (!m_bEnds) return std::max(Bound(iLeft, s) - dLeft, Bound(iRight, s) - dRight);
        const int iLeftHere = Bound(iLeft, s);
        const int iLeftNear = std::min(iLeftHere, s > 0 ? Bound(iLeft, s - 1) : iLeftHere);
        return std::max({iLeftHere - 2 * dLeft, iLeftNear - dLeft, Bound(iRight, s) - dRight});
    }

    // Aligns each candidate of the round over the runs of parts it needs, each run led in by the
    // overlap so that its parts' distances are exact; runs less than the overlap apart join.
    void AlignEnds(const Gene& other, int iProbeLength) {
        const int nS = static_cast<int>(m_vStretches.size());
        m_vRuns.clear();
        for (const int c : m_vRound) {
            char* need = &m_vNeed[static_cast<std::size_t>(c) * nS];
            for (int a = 0; a < nS;) {
                if (!need[a]) {
                    ++a;
                    continue;
                }
                int b = a;
                for (int t = b + 1; t < nS; ++t)
                    if (need[t]) {
                        if (m_vStretches[t].iFrom - (m_vStretches[b].iFrom + m_vStretches[b].iLength) > m_iOverlap)
                            break;
                        b = t;
                    }
                const int iFrom = std::max(0, m_vStretches[a].iFrom - m_iOverlap);
                const int iTo = m_vStretches[b].iFrom + m_vStretches[b].iLength;
                PartDistances(c, other.vSeq.data(), iFrom, iTo, a, b, iProbeLength);
                m_vRuns.push_back({iFrom, iTo});
                ++nPairs;
                nColumns += iTo - iFrom;
                nOwnColumns += iTo - m_vStretches[a].iFrom;
                for (int s = a; s <= b; ++s) {
                    need[s] = 0;
                    m_vRoundMin[c] = std::min(m_vRoundMin[c], Bound(c, s));
                }
                a = b + 1;
            }
        }
        // Batches of runs in start order, each over the union of its runs.
        std::sort(m_vRuns.begin(), m_vRuns.end());
        const int iFull = FullLanes(iProbeLength, m_path);
        for (std::size_t i = 0; i < m_vRuns.size(); i += iFull) {
            const std::size_t e = std::min(m_vRuns.size(), i + iFull);
            int iTo = 0;
            for (std::size_t r = i; r < e; ++r) iTo = std::max(iTo, m_vRuns[r].second);
            nLaneColumns += LanesRun(static_cast<int>(e - i), iProbeLength, m_path) * (iTo - m_vRuns[i].first);
        }
    }

    // Bound(c, s) for parts a..b: the smallest score of the alignments of candidate c that end in
    // the part, over target bases [iFrom, iTo).
    void PartDistances(int c, const std::uint8_t* target, int iFrom, int iTo, int a, int b, int m) {
        for (int s = a; s <= b; ++s) Bound(c, s) = m;
        const auto visit = [&](int j, int score, const auto&, const auto&, const auto&) {
            const int iPosition = iFrom + j - 1;
            const int s = std::min(iPosition / m_iStretch, static_cast<int>(m_vStretches.size()) - 1);
            if (s >= a && score < Bound(c, s)) Bound(c, s) = score;
        };
        const double t0 = ThreadCpu();
        if (m <= 64)
            bit_parallel::RunColumns(m_vProbes[c].Narrow(), target + iFrom, iTo - iFrom, visit);
        else
            bit_parallel::RunColumns(m_vProbes[c].Wide(), target + iFrom, iTo - iFrom, visit);
        dKernel += ThreadCpu() - t0;
    }

    int m_iStretch;
    int m_iOverlap;
    bool m_bEnds;
    SimdPath m_path = SimdPath::Scalar;
    std::vector<std::pair<int, int>> m_vRuns;  // the round's runs of parts: target bases [from, to)
    std::vector<char> m_vNeed;                 // [candidate][part]: to align this round (ends only)
    std::vector<ScreeningProbe> m_vProbes;
    std::vector<CandidateVerdict> m_vVerdicts;
    std::vector<Stretch> m_vStretches;
    std::vector<int> m_vBound;              // [candidate][stretch]: distance or lower bound
    std::vector<std::vector<int>> m_vTodo;  // per stretch, the candidates of the round
    std::vector<int> m_vRound;              // the candidates aligned on some stretch this round
    std::vector<int> m_vRoundMin;           // their smallest distance over the round's stretches
    std::vector<int> m_vWhole;              // per candidate, the smallest of its stretch bounds
    std::vector<int> m_vDistance;
};

// The candidate windows of each block of 512, as the search collects them.
struct Group {
    std::vector<CandidateSegment> vSegments;
    std::vector<int> vStarts;
    int nWindows = 0;
};

std::vector<Group> Groups(const std::vector<Gene>& vGenes, const WordIndex& index, const DesignParameters& params,
                          const DerivedValues& derived, int iEvery, int iGroupWindows) {
    const FilterLimits limits = MakeFilterLimits(params, derived);
    std::vector<Group> vGroups(1);
    for (int g = 0; g < static_cast<int>(vGenes.size()); g += iEvery)
        for (const bench::CandidateBlock& block : bench::CandidateBlocks(vGenes, g, index, params, limits)) {
            if (vGroups.back().nWindows >= iGroupWindows) vGroups.emplace_back();
            Group& group = vGroups.back();
            const int iBegin = static_cast<int>(group.vStarts.size());
            group.vStarts.insert(group.vStarts.end(), block.vStarts.begin(), block.vStarts.end());
            group.vSegments.push_back({g, iBegin, static_cast<int>(group.vStarts.size())});
            group.nWindows += block.nWindows;
        }
    return vGroups;
}

double Cpu(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
    DesignParameters params;
    int iEvery = 1;
    int iGroupWindows = 2048;  // as the search groups its blocks
    std::vector<std::string> vArgs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--probe-length") == 0 && i + 1 < argc)
            params.iProbeLength = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--group") == 0 && i + 1 < argc)
            iGroupWindows = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc)
            iEvery = std::max(1, std::atoi(argv[++i]));
        else
            vArgs.push_back(argv[i]);
    }
    if (vArgs.empty()) {
        std::fprintf(stderr,
                     "usage: stretch_skip_sim [--probe-length L] [--every N] [--group W] GENES.fa [[e]LENGTH...]\n");
        return 2;
    }
    std::ifstream in(vArgs[0], std::ios::binary);
    const std::vector<Gene> vGenes = ReadGenes(in).vGenes;
    // "eN": end parts of N bases instead of stretches of N.
    std::vector<int> vLengths;
    std::vector<bool> vEnds;
    for (std::size_t i = 1; i < vArgs.size(); ++i) {
        vEnds.push_back(vArgs[i][0] == 'e');
        vLengths.push_back(std::atoi(vArgs[i].c_str() + (vEnds.back() ? 1 : 0)));
    }
    if (vLengths.empty()) {
        vLengths = {256, 512, 1024, 2048};
        vEnds.assign(4, false);
    }
    const int L = params.iProbeLength;
    const int iOverlap = 2 * L - 1;
    const DerivedValues derived = DeriveValues(params, static_cast<int>(vGenes.size()));
    WordIndex index;
    index.Build(vGenes);
    const ScreenSettings settings{L, derived.dMinMismatches, DefaultSimdPath(), true};
    const std::vector<Group> vGroups = Groups(vGenes, index, params, derived, iEvery, iGroupWindows);
    long long nCandidates = 0;
    for (const Group& group : vGroups) nCandidates += static_cast<long long>(group.vStarts.size());
    std::printf(
        "%s: %zu genes, L = %d, every %d. target gene, groups of %d windows, %lld candidates, overlap %d, path %s\n",
        vArgs[0].c_str(), vGenes.size(), L, iEvery, iGroupWindows, nCandidates, iOverlap, SimdPathName(settings.path));

    // The search's screen, then the stretch screen uncut (a replay of the search's, which must align
    // the same pairs) and cut at each length, group by group.
    vLengths.insert(vLengths.begin(), INT_MAX);
    vEnds.insert(vEnds.begin(), false);
    long long nWholePairs = 0, nWholeColumns = 0;
    double dWholeCpu = 0.0;
    const std::size_t nVariants = vLengths.size();
    std::vector<long long> vPairs(nVariants), vColumns(nVariants), vOwnColumns(nVariants), vLaneColumns(nVariants);
    std::vector<double> vCpu(nVariants), vKernel(nVariants);
    std::vector<bool> vSame(nVariants, true);
    CandidateScreen whole;
    for (const Group& group : vGroups) {
        const std::clock_t start = std::clock();
        whole.Run(vGenes, group.vSegments, group.vStarts, settings, [] { return false; });
        dWholeCpu += Cpu(start);
        nWholePairs += whole.AlignedPairs();
        nWholeColumns += whole.AlignedColumns();
        for (std::size_t i = 0; i < nVariants; ++i) {
            StretchScreen stretch(vLengths[i], iOverlap, vEnds[i]);
            const std::clock_t t0 = std::clock();
            stretch.Run(vGenes, group.vSegments, group.vStarts, settings);
            vCpu[i] += Cpu(t0);
            vPairs[i] += stretch.nPairs;
            vColumns[i] += stretch.nColumns;
            vOwnColumns[i] += stretch.nOwnColumns;
            vLaneColumns[i] += stretch.nLaneColumns;
            vKernel[i] += stretch.dKernel;
            vSame[i] = vSame[i] && bench::SameVerdicts(whole.Verdicts(), stretch.Verdicts());
        }
    }
    vSame[0] = vSame[0] && vPairs[0] == nWholePairs && vColumns[0] == nWholeColumns;
    // The overlap's cost: the bases of all stretches over the genes' bases.
    const auto cutBases = [&vGenes, iOverlap](int iLength, bool bEnds) {
        double dCut = 0.0, dBases = 0.0;
        for (const Gene& gene : vGenes)
            for (const Stretch& stretch :
                 CutStretches(static_cast<int>(gene.vSeq.size()), iLength, bEnds ? 0 : iOverlap)) {
                dCut += stretch.iLength;
                dBases += stretch.iFrom == 0 ? static_cast<double>(gene.vSeq.size()) : 0.0;
            }
        return dCut / dBases;
    };
    const auto ratio = [](auto a, auto b) { return static_cast<double>(a) / static_cast<double>(b); };
    std::printf("%-8s %12s %16s %9s\n", "search", "pairs", "probe-columns", "cpu");
    std::printf("%-8s %12lld %16lld %8.2fs\n\n", "", nWholePairs, nWholeColumns, dWholeCpu);
    std::printf("%-8s %8s %12s %16s %7s %7s %7s %9s %7s %9s %6s\n", "stretch", "cut cost", "pairs", "probe-columns",
                "/whole", "no-ovl", "lanes", "cpu", "/search", "kernel", "ns/lc");
    for (std::size_t i = 0; i < nVariants; ++i) {
        const std::string strName = vLengths[i] == INT_MAX
                                        ? std::string("whole")
                                        : std::string(vEnds[i] ? "e" : "") + std::to_string(vLengths[i]);
        std::printf("%-8s %8.3f %12lld %16lld %7.3f %7.3f %7.3f", strName.c_str(), cutBases(vLengths[i], vEnds[i]),
                    vPairs[i], vColumns[i], ratio(vColumns[i], nWholeColumns), ratio(vOwnColumns[i], nWholeColumns),
                    ratio(vLaneColumns[i], vLaneColumns[0]));
        if (!vSame[i])
            std::printf(" %10s\n", "differs");
        else if (vEnds[i])  // aligned one probe at a time: no time to compare
            std::printf("\n");
        else
            std::printf(" %8.2fs %7.3f %8.2fs %6.3f\n", vCpu[i], vCpu[i] / dWholeCpu, vKernel[i],
                        vKernel[i] * 1e9 / static_cast<double>(vLaneColumns[i]));
    }
    const bool bSame = std::all_of(vSame.begin(), vSame.end(), [](bool b) { return b; });
    if (!bSame) std::printf("a screen differs from the search's: its verdicts or, uncut, its pairs\n");
    return bSame ? 0 : 1;
}
