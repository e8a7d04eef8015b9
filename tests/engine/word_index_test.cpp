/*
 * Checks a word index over genes against direct base comparison. Build encodes each 10-base word
 * as an integer code and buckets its occurrences by code, and WordCodes gives one code per base,
 * with -1 where no word fits. SharedRuns of one gene feeds two consumers: ContigMask, which clears
 * every probe start whose window holds a stretch of D bases shared with another gene, and
 * LongestContigMatch, which measures the longest shared stretch in one window. Build must run
 * before Bucket or SharedRuns. The randomized test compares both results with brute-force
 * references over several groupings and strand choices.
 */
#include "engine/word_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/support/genes.h"

namespace kestrel {
namespace {

using testing::MakeGene;
using testing::MakeGenes;
using testing::RandomBases;
using testing::ReverseComplement;

// Two bits per base with the first base highest; from the cases, A is 0, T 1, G 2 and C 3. So
// TAAAAAAAAA is 1 shifted left by 18, or 262144, ten C give 2^20 - 1, and lowercase encodes as
// uppercase.
TEST(WordIndexBuild, WordCodesPackFirstBaseMostSignificant) {
    struct Case {
        const char* szWord;
        std::int32_t iCode;
    } cases[] = {
        {"AAAAAAAAAA", 0}, {"CCCCCCCCCC", 1048575}, {"AAAAAAAAAT", 1}, {"TAAAAAAAAA", 262144}, {"aaaaaaaaag", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWord);
        std::vector<Gene> vGenes{MakeGene(c.szWord)};
        WordIndex index;
        index.Build(vGenes);
        EXPECT_EQ(WordCodes(vGenes[0].vSeq)[0], c.iCode);
        // A one-word gene puts exactly one occurrence in the bucket of its code.
        ASSERT_EQ(index.Bucket(c.iCode).size(), 1u);
    }
}

TEST(WordIndexBuild, NoWordSpansAnNOrTheGeneEnd) {
    // Fifth base N: the first word starts at the sixth base; the last nine starts hold no word.
    std::vector<Gene> vGenes{MakeGene("ACGTNACGTACGTACGT")};
    WordIndex index;
    // Build returns 17 here, the gene's length, and below it returns 21 and 44, the summed lengths
    // of the genes, whether or not any word fits.
    EXPECT_EQ(index.Build(vGenes), 17);
    const std::vector<std::int32_t> vCode = WordCodes(vGenes[0].vSeq);
    ASSERT_EQ(vCode.size(), 17u);
    for (int p = 0; p < 17; ++p) {
        SCOPED_TRACE(p);
        // With the N at index 4 and 17 bases, only starts 5, 6 and 7 hold ten clean bases; 7 is
        // the last, since 7 + 10 = 17.
        EXPECT_EQ(vCode[p] >= 0, p >= 5 && p <= 7);
    }
    // A nine-base gene is too short for any word and an all-N gene has none, yet each still gets
    // one code entry per base, all -1.
    std::vector<Gene> vShort{MakeGene("ACGTACGTA"), MakeGene("NNNNNNNNNNNN")};
    EXPECT_EQ(index.Build(vShort), 21);
    EXPECT_TRUE(std::ranges::all_of(WordCodes(vShort[0].vSeq), [](std::int32_t c) { return c == -1; }));
    EXPECT_TRUE(std::ranges::all_of(WordCodes(vShort[1].vSeq), [](std::int32_t c) { return c == -1; }));
}

TEST(WordIndexBuild, BucketsListOccurrencesInGeneOrderThenStart) {
    std::vector<Gene> vGenes = MakeGenes({"CAAAAAAAAAA", "AAAAAAAAAAAA", "GGGGGGGGGG", "CAAAAAAAAAA"});
    WordIndex index;
    EXPECT_EQ(index.Build(vGenes), 44);
    std::vector<std::pair<int, int>> vSeen;
    for (const WordOccurrence& occ : index.Bucket(0)) vSeen.emplace_back(occ.iGene, occ.iStart);
    // The twelve A of gene 1 hold the all-A word at starts 0, 1 and 2; genes 0 and 3 hold it once
    // after their leading C, and gene 2 not at all.
    EXPECT_EQ(vSeen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}, {1, 2}, {3, 1}}));
    // A rebuild starts from empty buckets.
    index.Build(vGenes);
    // Five again, not ten, shows that Build drops the occurrences of the earlier build.
    EXPECT_EQ(index.Bucket(0).size(), 5u);
}

// Target and non-target backgrounds share no 10-base word (runs of A against runs of C), so the
// only shared stretches are the ones a case plants.
struct MaskCase {
    const char* szName;
    std::string strTargetPiece;  // planted in the target at iAt
    int iAt;
    std::string strOtherPiece;  // planted in the non-target
    int iFirstCleared;          // -1: nothing cleared
    int iLastCleared;
};

class ContigMaskTest : public ::testing::TestWithParam<MaskCase> {};

// Gene 0 is the target; gene 1 wraps the other piece in 40 C on each side, so the target's A
// background matches nothing there.
TEST_P(ContigMaskTest, ClearsEveryWindowHoldingTheSharedStretch) {
    const MaskCase& c = GetParam();
    std::string strTarget(300, 'A');
    strTarget.replace(c.iAt, c.strTargetPiece.size(), c.strTargetPiece);
    std::vector<Gene> vGenes = MakeGenes({strTarget, std::string(40, 'C') + c.strOtherPiece + std::string(40, 'C')});
    WordIndex index;
    index.Build(vGenes);
    // With D of 16 and windows of 50, a start s is cleared when a shared 16-base stretch lies
    // wholly in s .. s + 49. For Shared16, planted at 200 .. 215, that clears starts 166 (166 + 49
    // = 215) through 200.
    const std::vector<bool> vbContigPass = ContigMask(index.SharedRuns(vGenes, 0, 16), 16, 50);
    // The mask has an entry for every base, including starts whose window runs past the gene end.
    ASSERT_EQ(vbContigPass.size(), 300u);
    for (int s = 0; s < 300; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(vbContigPass[s], !(s >= c.iFirstCleared && s <= c.iLastCleared));
    }
}

const std::string kStretch16 = "GTTGAGCTGTTGTGGT";

// Fifteen shared bases fall short of D, an N breaks the stretch, a repeat within the target alone
// is no match with another gene, and one mismatch leaves two stretches shorter than 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContigMaskTest,
    ::testing::Values(MaskCase{"Shared16", kStretch16, 200, kStretch16, 166, 200},
                      MaskCase{"Shared15", kStretch16.substr(0, 15), 200, kStretch16.substr(0, 15), -1, -1},
                      MaskCase{"NearGeneStart", kStretch16, 5, kStretch16, 0, 5},
                      MaskCase{"StretchWithN", "GTTGAGCTNTTGTGGT", 200, "GTTGAGCTNTTGTGGT", -1, -1},
                      MaskCase{"RepeatInsideTargetOnly", kStretch16 + "A" + kStretch16, 100, "GT", -1, -1},
                      MaskCase{"OneMismatchInMiddle", kStretch16, 200, "GTTGAGCTCTTGTGGT", -1, -1}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(LongestContigMatch, MeasuresTheLongestStretchSharedWithAnotherGene) {
    // Window of 50 A-background bases at 100 holding the planted piece at 120.
    struct Case {
        const char* szName;
        std::string strTargetPiece;
        std::string strOtherPiece;
        int iMaxContigMatch;
        int iExpected;
    } cases[] = {
        {"NothingShared", "GTTGAGCTGT", "GTTGAGCTGA", 16, 0},
        {"OneWord", "GTTGAGCTGT", "GTTGAGCTGT", 16, 10},
        {"Twelve", "GTTGAGCTGTTG", "GTTGAGCTGTTG", 16, 12},
        {"CappedBelowTheMask", "GTTGAGCTGTTGTGGTTGTGTGGT", "GTTGAGCTGTTGTGGTTGTGTGGT", 16, 15},
        {"RepeatInTargetOnly", "GTTGAGCTGTAGTTGAGCTGT", "GT", 16, 0},
        // First and last words of 25 bases agree, the middle base does not: two stretches of 12.
        {"MiddleMismatchLongerThan20", "GTTGAGCTGTTGTGGTTGTGTGGTT", "GTTGAGCTGTTGAGGTTGTGTGGTT", 40, 12},
        {"Exact25", "GTTGAGCTGTTGTGGTTGTGTGGTT", "GTTGAGCTGTTGTGGTTGTGTGGTT", 40, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        std::string strTarget(300, 'A');
        strTarget.replace(120, c.strTargetPiece.size(), c.strTargetPiece);
        std::vector<Gene> vGenes =
            MakeGenes({strTarget, std::string(40, 'C') + c.strOtherPiece + std::string(40, 'C')});
        WordIndex index;
        index.Build(vGenes);
        // The window is 100 .. 149 and holds the piece at 120. A match under ten bases counts 0,
        // so NothingShared, whose pieces agree for nine bases, gives 0; a stretch of D or more is
        // reported as D - 1, which is 15 for the 24-base case.
        EXPECT_EQ(LongestContigMatch(index.SharedRuns(vGenes, 0, c.iMaxContigMatch), 100, 50, c.iMaxContigMatch),
                  c.iExpected);
    }
}

// Plain references: compare bases directly.
int EqualRun(const Gene& a, int i, const Gene& b, int j, int iMax) {
    // Counts equal bases from i in a and j in b, up to iMax, stopping at either gene end or at an
    // N in a, which never counts as a match.
    int k = 0;
    while (k < iMax && i + k < static_cast<int>(a.vSeq.size()) && j + k < static_cast<int>(b.vSeq.size()) &&
           a.vSeq[i + k] < kBaseN && a.vSeq[i + k] == b.vSeq[j + k])
        ++k;
    return k;
}

// Brute force: the best run from target base i over every start of every other gene.
int LongestRunWithOthers(const Gene& target, const std::vector<Gene>& vOthers, int i, int iMax) {
    int iBest = 0;
    for (const Gene& other : vOthers)
        for (int p = 0; p < static_cast<int>(other.vSeq.size()); ++p)
            iBest = std::max(iBest, EqualRun(target, i, other, p, iMax));
    return iBest;
}

// A grouping of the related genes below and whether both strands count.
struct Grouping {
    std::vector<int> vGroupOf;  // empty: each gene its own group
    bool bBothStrands;
};

// In turn: no grouping; genes grouped in pairs; both strands alone; groups with both strands.
const Grouping kGroupings[] = {{{}, false}, {{0, 0, 1, 1, 2}, false}, {{}, true}, {{0, 1, 0, 2, 1}, true}};

// The non-targets of gene g spelled out: the genes of other groups, and their reverse complements.
std::vector<Gene> OthersOf(const std::vector<Gene>& vGenes, const Grouping& grouping, int g) {
    std::vector<Gene> vOthers;
    for (int h = 0; h < static_cast<int>(vGenes.size()); ++h) {
        // Genes in g's own group are not non-targets of g.
        if (h == g || (!grouping.vGroupOf.empty() && grouping.vGroupOf[h] == grouping.vGroupOf[g])) continue;
        vOthers.push_back(vGenes[h]);
        if (grouping.bBothStrands) vOthers.push_back(ReverseComplement(vGenes[h]));
    }
    return vOthers;
}

std::vector<Gene> RelatedGenes(std::mt19937& rng) {
    const std::string strPool = RandomBases(rng, 300);
    std::vector<std::string> vLetters;
    std::uniform_int_distribution<int> length(80, 200);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (int g = 0; g < 5; ++g) {
        const int n = length(rng);
        std::string str = strPool.substr(std::uniform_int_distribution<int>(0, 300 - n)(rng), n);
        for (char& c : str) {
            const double x = chance(rng);
            // About 1 base in 100 becomes N and about 5 in 100 a drawn base, so the genes stay
            // related but not equal.
            if (x < 0.01)
                c = 'N';
            else if (x < 0.06)
                c = "ACGT"[static_cast<int>(x * 1000) % 4];
        }
        vLetters.push_back(str);
    }
    std::vector<Gene> vGenes = MakeGenes(vLetters);
    vGenes[3] = ReverseComplement(vGenes[3]);  // shares with the others on the other strand
    return vGenes;
}

TEST(WordIndexRandom, MaskAndLongestMatchAgreeWithBaseComparisonForEveryGrouping) {
    std::mt19937 rng(20240611);
    for (int iRound = 0; iRound < 12; ++iRound) {
        std::vector<Gene> vGenes = RelatedGenes(rng);
        for (const Grouping& grouping : kGroupings) {
            // The test expects NonTargets to carry the grouping and strands into the index, so
            // that SharedRuns of g counts only matches with the genes OthersOf lists.
            const NonTargets sequences(vGenes, grouping.vGroupOf, grouping.bBothStrands);
            WordIndex index;
            index.Build(sequences);
            for (int D : {11, 16, 40}) {
                for (int L : {30, 50}) {
                    for (int g = 0; g < static_cast<int>(vGenes.size()); ++g) {
                        SCOPED_TRACE(::testing::Message()
                                     << "round " << iRound << " groups " << grouping.vGroupOf.size() << " strands "
                                     << grouping.bBothStrands << " D " << D << " L " << L << " g " << g);
                        const std::vector<Gene> vOthers = OthersOf(vGenes, grouping, g);
                        const int t = static_cast<int>(vGenes[g].vSeq.size());
                        std::vector<bool> vbShared(t, false);
                        // vbShared[k] marks a start from which D bases equal some stretch of a
                        // non-target.
                        for (int k = 0; k + D <= t; ++k)
                            vbShared[k] = LongestRunWithOthers(vGenes[g], vOthers, k, D) == D;
                        const std::vector<std::uint8_t> vRuns = index.SharedRuns(sequences, g, D);
                        const std::vector<bool> vbContigPass = ContigMask(vRuns, D, L);
                        for (int s = 0; s < t; ++s) {
                            bool bPass = true;
                            // Window s passes when no shared start lies in s .. s + L - D, clipped
                            // to t - D near the gene end. For example, with t = 100, D = 16, L =
                            // 50 and s = 80, the check covers starts 80 to 84.
                            for (int k = s; k <= std::min(s + L - D, t - D); ++k) bPass = bPass && !vbShared[k];
                            ASSERT_EQ(vbContigPass[s], bPass) << "start " << s;
                        }
                        for (int s = 0; s + L <= t; s += 7) {
                            int iLongest = 0;
                            for (int i = s; i < s + L; ++i)
                                iLongest = std::max(
                                    iLongest, LongestRunWithOthers(vGenes[g], vOthers, i, std::min(D - 1, s + L - i)));
                            ASSERT_EQ(LongestContigMatch(vRuns, s, L, D), iLongest < 10 ? 0 : iLongest)
                                << "start " << s;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
