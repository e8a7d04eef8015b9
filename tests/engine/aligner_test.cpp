#include "engine/internal/aligner.h"

#include <edlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal/screening_kernel.h"
#include "model/nucleotide.h"
#include "tests/support/genes.h"

namespace kestrel {
namespace {

using Codes = std::vector<std::uint8_t>;
using testing::Encode;

// D[i][j] straight from the recurrence: free start in the target, unit costs.
std::vector<std::vector<int>> DistanceMatrix(const Codes& p, const Codes& t) {
    const std::size_t m = p.size();
    const std::size_t n = t.size();
    std::vector<std::vector<int>> D(m + 1, std::vector<int>(n + 1, 0));
    for (std::size_t i = 1; i <= m; ++i) {
        D[i][0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= n; ++j)
            D[i][j] = std::min({D[i - 1][j - 1] + (p[i - 1] == t[j - 1] ? 0 : 1), D[i - 1][j] + 1, D[i][j - 1] + 1});
    }
    return D;
}

struct Reference {
    int iScore;
    std::vector<int> vEnds;
};

Reference ReferenceAlignment(const Codes& p, const Codes& t) {
    const std::vector<int> last = DistanceMatrix(p, t).back();
    Reference ref{*std::min_element(last.begin(), last.end()), {}};
    for (std::size_t j = 1; j < last.size(); ++j)
        if (last[j] == ref.iScore) ref.vEnds.push_back(static_cast<int>(j));
    return ref;
}

Codes RandomCodes(std::mt19937& rng, int n) {
    std::uniform_int_distribution<int> base(0, 3);
    std::uniform_int_distribution<int> percent(0, 99);
    Codes v(n);
    for (auto& c : v) c = static_cast<std::uint8_t>(percent(rng) < 3 ? kBaseN : base(rng));
    return v;
}

// A copy with a few substitutions, insertions and deletions.
Codes Mutate(std::mt19937& rng, Codes v, int iEdits) {
    std::uniform_int_distribution<int> base(0, 4);
    for (int e = 0; e < iEdits && !v.empty(); ++e) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng);
        switch (base(rng) % 3) {
            case 0: v[at] = static_cast<std::uint8_t>(base(rng)); break;
            case 1: v.insert(v.begin() + at, static_cast<std::uint8_t>(base(rng))); break;
            default: v.erase(v.begin() + at); break;
        }
    }
    return v;
}

// Random stretches, a repeated short motif, or random flanks around mutated copies of the probe.
Codes RandomTarget(std::mt19937& rng, const Codes& probe) {
    std::uniform_int_distribution<int> length(0, 300);
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
        case 0: return RandomCodes(rng, length(rng));
        case 1: {
            const Codes motif = RandomCodes(rng, std::uniform_int_distribution<int>(1, 6)(rng));
            Codes v;
            while (static_cast<int>(v.size()) < 200) v.insert(v.end(), motif.begin(), motif.end());
            return Mutate(rng, v, 3);
        }
        default: {
            Codes v = RandomCodes(rng, length(rng) / 4);
            for (int copy = 0; copy < 3; ++copy) {
                const Codes mutated = Mutate(rng, probe, std::uniform_int_distribution<int>(0, 6)(rng));
                v.insert(v.end(), mutated.begin(), mutated.end());
                const Codes flank = RandomCodes(rng, length(rng) / 10);
                v.insert(v.end(), flank.begin(), flank.end());
            }
            return v;
        }
    }
}

// A traced path must take every probe base once in order, a contiguous target stretch and
// exactly iScore edits; it returns the last target position, where the alignment ends.
int ExpectOptimalPath(const AlignmentPath& path, const Codes& p, const Codes& t, int iScore) {
    int iNextProbe = 1;
    int iPrevTarget = 0;
    int iEdits = 0;
    for (const AlignmentColumn& col : path.vColumns) {
        EXPECT_TRUE(col.iProbePos != 0 || col.iTargetPos != 0);
        if (col.iProbePos != 0) {
            EXPECT_EQ(col.iProbePos, iNextProbe++);
        }
        if (col.iTargetPos != 0) {
            if (iPrevTarget != 0) {
                EXPECT_EQ(col.iTargetPos, iPrevTarget + 1);
            }
            iPrevTarget = col.iTargetPos;
        }
        iEdits += col.iProbePos == 0 || col.iTargetPos == 0 || p[col.iProbePos - 1] != t[col.iTargetPos - 1];
    }
    EXPECT_EQ(iNextProbe, static_cast<int>(p.size()) + 1);
    EXPECT_EQ(iEdits, iScore);
    return iPrevTarget;
}

std::vector<std::pair<int, int>> Columns(const AlignmentPath& path) {
    std::vector<std::pair<int, int>> v;
    for (const AlignmentColumn& col : path.vColumns) v.emplace_back(col.iProbePos, col.iTargetPos);
    return v;
}

void ExpectTracedPaths(Aligner& aligner, const Codes& p, const Codes& t, const Reference& ref) {
    const std::vector<AlignmentPath>& sPaths = aligner.TracePaths();
    EXPECT_EQ(&aligner.TracePaths(), &sPaths);
    ASSERT_GE(sPaths.size(), ref.vEnds.size());
    EXPECT_LE(sPaths.size(), std::max<std::size_t>(ref.vEnds.size(), Aligner::kMaxBranchPaths));
    std::set<std::vector<std::pair<int, int>>> distinct;
    for (std::size_t k = 0; k < sPaths.size(); ++k) {
        SCOPED_TRACE("path " + std::to_string(k));
        const int iEnd = ExpectOptimalPath(sPaths[k], p, t, ref.iScore);
        if (k < ref.vEnds.size()) {
            EXPECT_EQ(iEnd, ref.vEnds[k]);  // the starting paths, by ascending end
        } else {
            EXPECT_TRUE(std::binary_search(ref.vEnds.begin(), ref.vEnds.end(), iEnd));
        }
        distinct.insert(Columns(sPaths[k]));
    }
    EXPECT_EQ(distinct.size(), sPaths.size());
}

// One aligner realigned for every pair, so each alignment must discard the previous one.
TEST(AlignerTest, AgreesWithTheMatrixOnRandomPairs) {
    std::mt19937 rng(20240611);
    Aligner aligner;
    for (int trial = 0; trial < 400; ++trial) {
        const Codes p = RandomCodes(rng, std::uniform_int_distribution<int>(8, 128)(rng));
        const Codes t = RandomTarget(rng, p);
        SCOPED_TRACE("trial " + std::to_string(trial) + " probe " + DecodeBases(p.data(), p.size()) + " target " +
                     DecodeBases(t.data(), t.size()));
        const Reference ref = ReferenceAlignment(p, t);
        const int m = static_cast<int>(p.size());
        const int n = static_cast<int>(t.size());
        ASSERT_EQ(aligner.AlignProbe(p.data(), m, t.data(), n), ref.iScore);
        EXPECT_EQ(aligner.Score(), ref.iScore);
        EXPECT_EQ(aligner.OptimalEnds(), ref.vEnds);
        EXPECT_EQ(ScreeningProbe(p.data(), m).Distance(t.data(), n), ref.iScore);
        ExpectTracedPaths(aligner, p, t, ref);
    }
}

// Alignments near the ends that the batched screen finds against genes of 1,500 bases: unrelated
// ones, and relatives at several divergences holding the probe's source, some of them with a
// second copy of it far away (so that the ends lie far apart). Score, ends and every path in
// order must equal those of the alignment against the whole gene.
TEST(AlignerTest, AlignmentNearTheEndsEqualsTheWholeGene) {
    std::mt19937 rng(20261213);
    Aligner whole;
    Aligner near;
    for (const int L : {50, 70})
        for (int trial = 0; trial < 120; ++trial) {
            const Codes source = RandomCodes(rng, 1500);
            const int iFrom = std::uniform_int_distribution<int>(0, 1500 - L)(rng);
            const Codes p(source.begin() + iFrom, source.begin() + iFrom + L);
            Codes t = trial % 4 == 0 ? RandomCodes(rng, 1500) : Mutate(rng, source, 15 * (trial % 4));
            if (trial % 8 == 3) {
                const Codes copy = Mutate(rng, p, 2);
                t.insert(t.begin() + std::uniform_int_distribution<int>(0, 100)(rng), copy.begin(), copy.end());
            }
            SCOPED_TRACE("L " + std::to_string(L) + " trial " + std::to_string(trial));
            const int n = static_cast<int>(t.size());
            const int iScore = whole.AlignProbe(p.data(), L, t.data(), n);
            const ProbeEnds ends = ScreeningProbe(p.data(), L).Ends(t.data(), n);
            ASSERT_EQ(ends.iDistance, iScore);
            ASSERT_EQ(ends.iFirst, whole.OptimalEnds().front());
            ASSERT_EQ(ends.iLast, whole.OptimalEnds().back());
            EXPECT_EQ(near.AlignProbeNear(p.data(), L, t.data(), n, ends.iDistance, ends.iFirst, ends.iLast), iScore);
            EXPECT_EQ(near.OptimalEnds(), whole.OptimalEnds());
            const std::vector<AlignmentPath>& vWhole = whole.TracePaths();
            const std::vector<AlignmentPath>& vNear = near.TracePaths();
            ASSERT_EQ(vNear.size(), vWhole.size());
            for (std::size_t k = 0; k < vWhole.size(); ++k) EXPECT_EQ(Columns(vNear[k]), Columns(vWhole[k])) << k;
        }
}

// At (2,2) C meets G with all three moves optimal: the substitution stays on the path, the
// deletion and the insertion go to copies in that order.
TEST(AlignerTest, TracesBranchesInCreationOrder) {
    const Codes p = Encode("ACAC");
    const Codes t = Encode("CGAC");
    Aligner aligner;
    ASSERT_EQ(aligner.AlignProbe(p.data(), 4, t.data(), 4), 2);
    const std::vector<AlignmentPath>& sPaths = aligner.TracePaths();
    ASSERT_EQ(sPaths.size(), 3u);
    using C = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Columns(sPaths[0]), (C{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_EQ(Columns(sPaths[1]), (C{{1, 2}, {2, 0}, {3, 3}, {4, 4}}));
    EXPECT_EQ(Columns(sPaths[2]), (C{{1, 0}, {2, 1}, {0, 2}, {3, 3}, {4, 4}}));
}

TEST(AlignerTest, ExactOccurrencesGiveDiagonalPathsAtEveryEnd) {
    const Codes p = Encode("GATTACA");
    const Codes t = Encode("CCGATTACATTGATTACAN");
    Aligner aligner;
    ASSERT_EQ(aligner.AlignProbe(p.data(), 7, t.data(), 19), 0);
    EXPECT_EQ(aligner.OptimalEnds(), (std::vector<int>{9, 18}));
    const std::vector<AlignmentPath>& sPaths = aligner.TracePaths();
    ASSERT_EQ(sPaths.size(), 2u);
    for (int k = 0; k < 2; ++k)
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(sPaths[k].vColumns[i - 1].iProbePos, i);
            EXPECT_EQ(sPaths[k].vColumns[i - 1].iTargetPos, aligner.OptimalEnds()[k] - 7 + i);
        }
}

TEST(AlignerTest, NMatchesOnlyN) {
    const struct {
        const char* probe;
        const char* target;
        int iScore;
    } cases[] = {{"ACGN", "ACGT", 1}, {"ACGT", "ACGN", 1}, {"ACNT", "ACNT", 0}, {"NNNN", "AAAATTTT", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.probe) + " in " + c.target);
        const Codes p = Encode(c.probe);
        const Codes t = Encode(c.target);
        Aligner aligner;
        EXPECT_EQ(aligner.AlignProbe(p.data(), 4, t.data(), static_cast<int>(t.size())), c.iScore);
        EXPECT_EQ(ScreeningProbe(p.data(), 4).Distance(t.data(), static_cast<int>(t.size())), c.iScore);
    }
}

// Probes at the word boundaries, each against a mutated copy of itself in random flanks.
TEST(AlignerTest, WordBoundariesAgreeWithTheMatrix) {
    std::mt19937 rng(7);
    Aligner aligner;
    for (int m : {63, 64, 65, 127, 128}) {
        SCOPED_TRACE("m = " + std::to_string(m));
        for (int trial = 0; trial < 10; ++trial) {
            const Codes p = RandomCodes(rng, m);
            Codes t = RandomCodes(rng, 40);
            const Codes copy = Mutate(rng, p, trial);
            t.insert(t.begin() + 20, copy.begin(), copy.end());
            const Reference ref = ReferenceAlignment(p, t);
            ASSERT_EQ(aligner.AlignProbe(p.data(), m, t.data(), static_cast<int>(t.size())), ref.iScore);
            EXPECT_EQ(aligner.OptimalEnds(), ref.vEnds);
            EXPECT_EQ(ScreeningProbe(p.data(), m).Distance(t.data(), static_cast<int>(t.size())), ref.iScore);
            ExpectTracedPaths(aligner, p, t, ref);
        }
    }
}

// A long target is run as two halves, the upper one started early; alignments ending on
// either side of the middle, also equally good ones on both sides, must come out as from one
// run. Random and repetitive targets, in one and two words.
TEST(AlignerTest, LongTargetsAgreeWithTheMatrix) {
    std::mt19937 rng(4242);
    Aligner aligner;
    for (int m : {8, 30, 64, 65, 128}) {
        for (int trial = 0; trial < 8; ++trial) {
            const Codes p = RandomCodes(rng, m);
            const int n = std::uniform_int_distribution<int>(8 * m + 4, 16 * m + 40)(rng);
            Codes t = RandomCodes(rng, n);
            if (trial % 4 == 3) {
                const Codes motif = RandomCodes(rng, std::uniform_int_distribution<int>(1, 3)(rng));
                for (int j = 0; j < n; ++j) t[j] = motif[j % motif.size()];
            }
            // A copy stretched by inserted bases ends right after the middle, so that its
            // alignment reaches far back; the same copy again in the lower or upper half.
            Codes stretched = p;
            for (int e = 0; e < 3 + trial % 3; ++e)
                stretched.insert(stretched.begin() + std::uniform_int_distribution<int>(1, m - 1)(rng), kBaseA);
            const int size = static_cast<int>(stretched.size());
            const int iSecondStart = trial % 2 == 0 ? std::uniform_int_distribution<int>(0, n / 2 - 2 * size)(rng)
                                                    : std::uniform_int_distribution<int>(n / 2 + 2, n - size)(rng);
            for (int iStart : {n / 2 + 1 - size, iSecondStart})
                std::copy(stretched.begin(), stretched.end(), t.begin() + iStart);
            SCOPED_TRACE("m = " + std::to_string(m) + " trial " + std::to_string(trial));
            const Reference ref = ReferenceAlignment(p, t);
            ASSERT_EQ(aligner.AlignProbe(p.data(), m, t.data(), n), ref.iScore);
            EXPECT_EQ(aligner.OptimalEnds(), ref.vEnds);
            ExpectTracedPaths(aligner, p, t, ref);
        }
    }
}

TEST(AlignerTest, RefusesProbesAbove128AndKeepsThePreviousAlignment) {
    const Codes p = Encode("ACAC");
    const Codes t = Encode("CGAC");
    const Codes longProbe(129, kBaseA);
    Aligner aligner;
    ASSERT_EQ(aligner.AlignProbe(p.data(), 4, t.data(), 4), 2);
    EXPECT_EQ(aligner.AlignProbe(longProbe.data(), 129, t.data(), 4), -1);
    EXPECT_EQ(aligner.Score(), 2);
    EXPECT_EQ(aligner.OptimalEnds(), (std::vector<int>{4}));
    EXPECT_EQ(aligner.TracePaths().size(), 3u);
    EXPECT_EQ(ScreeningProbe(longProbe.data(), 129).Distance(t.data(), 4), -1);
}

TEST(AlignerTest, EmptyTargetCostsTheWholeProbe) {
    const Codes p = Encode("ACGTTGCA");
    Aligner aligner;
    EXPECT_EQ(aligner.AlignProbe(p.data(), 8, nullptr, 0), 8);
    EXPECT_TRUE(aligner.OptimalEnds().empty());
    EXPECT_TRUE(aligner.TracePaths().empty());
    EXPECT_EQ(ScreeningProbe(p.data(), 8).Distance(nullptr, 0), 8);
}

// Copies are only made while the list holds fewer than 50 paths.
TEST(AlignerTest, BranchingStopsAtFiftyPaths) {
    const Codes t = Encode(std::string(40, 'T'));
    {
        // One end column only; every path may place its 20 mismatches in many ways.
        const Codes p = Encode(std::string(20, 'A'));
        Aligner aligner;
        ASSERT_EQ(aligner.AlignProbe(p.data(), 20, t.data(), 20), 20);
        EXPECT_EQ(aligner.OptimalEnds().size(), 20u);
        EXPECT_EQ(aligner.TracePaths().size(), 50u);
    }
    {
        // 60 equally good ends: no copies at all.
        const Codes p = Encode("AC");
        const Codes repeats = Encode(std::string(60, 'G'));
        Aligner aligner;
        ASSERT_EQ(aligner.AlignProbe(p.data(), 2, repeats.data(), 60), 2);
        EXPECT_EQ(aligner.TracePaths().size(), 60u);
    }
}

// An independent bit-vector implementation gives the same infix distance.
TEST(AlignerTest, ScreeningDistanceAgreesWithEdlib) {
    std::mt19937 rng(1999);
    for (int trial = 0; trial < 3000; ++trial) {
        const Codes p = RandomCodes(rng, std::uniform_int_distribution<int>(8, 128)(rng));
        Codes t = RandomTarget(rng, p);
        if (t.empty()) t.push_back(kBaseA);
        const EdlibAlignResult result =
            edlibAlign(reinterpret_cast<const char*>(p.data()), static_cast<int>(p.size()),
                       reinterpret_cast<const char*>(t.data()), static_cast<int>(t.size()),
                       edlibNewAlignConfig(-1, EDLIB_MODE_HW, EDLIB_TASK_DISTANCE, nullptr, 0));
        ASSERT_EQ(result.status, EDLIB_STATUS_OK);
        EXPECT_EQ(ScreeningProbe(p.data(), static_cast<int>(p.size())).Distance(t.data(), static_cast<int>(t.size())),
                  result.editDistance)
            << "trial " << trial;
        edlibFreeAlignResult(result);
    }
}

}  // namespace
}  // namespace kestrel
