#include "engine/internal/screening_candidates.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/genes.h"

namespace kestrel {
namespace {

using testing::MakeGenes;
using testing::RandomBases;

// A copy with about dRate of its bases replaced.
std::string Substituted(std::mt19937& rng, std::string str, double dRate) {
    for (char& c : str)
        if (rng() % 1000 < dRate * 1000) c = "ACGT"[rng() % 4];
    return str;
}

// Segments of several targets screened together against one family of related genes and
// unrelated ones, with starts that skip windows as the masks do: every verdict and the number of
// aligned pairs and probe-columns equal those of each segment screened alone, on every path and with and without
// the bounds.
TEST(CandidateScreen, SegmentsScreenedTogetherGiveTheVerdictsOfEachAlone) {
    std::mt19937 rng(7);
    const std::string strPool = RandomBases(rng, 1400);
    std::vector<std::string> vLetters;
    for (const double dRate : {0.03, 0.12, 0.25, 0.08}) vLetters.push_back(Substituted(rng, strPool, dRate));
    vLetters.push_back(RandomBases(rng, 1100));
    vLetters.push_back(RandomBases(rng, 60));
    const std::vector<Gene> vGenes = MakeGenes(vLetters);
    for (const int L : {50, 70}) {
        std::vector<int> vStarts;
        std::vector<CandidateSegment> vSegments;
        for (const int g : {0, 2, 4, 0, 5}) {  // gene 0 twice, as two blocks of its windows
            const int iBegin = static_cast<int>(vStarts.size());
            const int iLast = static_cast<int>(vGenes[g].vSeq.size()) - L;
            for (int s = static_cast<int>(vSegments.size()) * 7; s < iLast && s < 300 + 200 * g; s += 1 + rng() % 3)
                vStarts.push_back(s);
            vSegments.push_back({g, iBegin, static_cast<int>(vStarts.size())});
        }
        for (const SimdPath path : kSimdPaths) {
            if (!SimdPathAvailable(path)) continue;
            for (const bool bSkipBounded : {true, false}) {
                SCOPED_TRACE(std::to_string(L) + " bases, " + SimdPathName(path) + (bSkipBounded ? "" : ", plain"));
                const ScreenSettings settings{L, 0.15 * L, path, bSkipBounded};
                CandidateScreen together;
                together.Run(vGenes, vSegments, vStarts, settings, [] { return false; });
                long long nAligned = 0;
                long long nColumns = 0;
                for (const CandidateSegment& segment : vSegments) {
                    const std::span<const int> vOwn(vStarts.data() + segment.iBegin, vStarts.data() + segment.iEnd);
                    const CandidateSegment alone[] = {{segment.g, 0, segment.iEnd - segment.iBegin}};
                    CandidateScreen screen;
                    screen.Run(vGenes, alone, vOwn, settings, [] { return false; });
                    nAligned += screen.AlignedPairs();
                    nColumns += screen.AlignedColumns();
                    for (int k = segment.iBegin; k < segment.iEnd; ++k) {
                        const CandidateVerdict& expected = screen.Verdicts()[k - segment.iBegin];
                        const CandidateVerdict& verdict = together.Verdicts()[k];
                        ASSERT_EQ(verdict.iDistance, expected.iDistance) << k;
                        ASSERT_EQ(verdict.iHitSequence, expected.iHitSequence) << k;
                        ASSERT_EQ(verdict.bRejected, expected.bRejected) << k;
                    }
                }
                EXPECT_EQ(together.AlignedPairs(), nAligned);
                EXPECT_EQ(together.AlignedColumns(), nColumns);
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
