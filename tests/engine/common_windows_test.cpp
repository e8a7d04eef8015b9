#include "engine/common_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/genes.h"

namespace kestrel {
namespace {

using testing::MakeGene;
using testing::RandomBases;

constexpr int L = 20;

// The plain reference: each window searched for in each other sequence.
std::vector<bool> PlainCommonWindows(const Gene& target, const std::vector<Gene>& vOthers) {
    const int n = std::max(0, static_cast<int>(target.vSeq.size()) - L + 1);
    std::vector<bool> vbCommon(n);
    for (int s = 0; s < n; ++s) {
        const auto first = target.vSeq.begin() + s;
        vbCommon[s] = std::all_of(vOthers.begin(), vOthers.end(), [&](const Gene& other) {
            return std::search(other.vSeq.begin(), other.vSeq.end(), first, first + L) != other.vSeq.end();
        });
    }
    return vbCommon;
}

std::vector<bool> CommonWindows(const Gene& target, const std::vector<Gene>& vOthers) {
    std::vector<const Gene*> vPointers;
    for (const Gene& other : vOthers) vPointers.push_back(&other);
    return CommonWindowMask(target, vPointers, L);
}

// A gene's isoforms built from its exons: every isoform a list of exon numbers.
struct IsoformCase {
    const char* pszWhat;
    std::vector<int> vExonLengths;
    std::vector<std::vector<int>> vIsoforms;
    // The runs of consecutive exons of the target that every isoform holds as one stretch.
    std::vector<std::vector<int>> vSharedRuns;
};

// Common windows lie only inside the exons every isoform holds, and across a junction only when
// every isoform joins the same two exons; the group's target is its longest isoform.
TEST(CommonWindowMask, WindowsOnlyInSharedExons) {
    const IsoformCase cases[] = {
        {"an exon skipped", {120, 90, 150}, {{0, 1, 2}, {0, 2}}, {{0}, {2}}},
        {"alternative first exons", {120, 100, 90, 150}, {{0, 2, 3}, {1, 2, 3}}, {{2, 3}}},
        {"alternative last exons", {120, 90, 150, 130}, {{0, 1, 2}, {0, 1, 3}}, {{0, 1}}},
        {"a retained intron", {120, 80, 150}, {{0, 2}, {0, 1, 2}}, {{0}, {2}}},
        {"nothing in common", {300, 250}, {{0}, {1}}, {}},
        {"three isoforms", {120, 90, 150, 60}, {{0, 1, 2, 3}, {0, 2, 3}, {0, 1, 2}}, {{0}, {2}}},
        {"one isoform", {200}, {{0}}, {{0}}},
    };
    std::mt19937 rng(26);
    for (const IsoformCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::vector<std::string> vExons;
        // Each exon starts and ends with a base of its own, so no window across a junction
        // matches another isoform by chance.
        for (int n : c.vExonLengths) {
            const char cOwn = "ACGT"[vExons.size()];
            vExons.push_back(cOwn + RandomBases(rng, n - 2) + cOwn);
        }
        std::vector<Gene> vIsoforms;
        for (const std::vector<int>& vParts : c.vIsoforms) {
            std::string str;
            for (int e : vParts) str += vExons[e];
            vIsoforms.push_back(MakeGene(str));
        }
        std::vector<int> vMembers(vIsoforms.size());
        for (std::size_t i = 0; i < vMembers.size(); ++i) vMembers[i] = static_cast<int>(i);
        const int iTarget = CommonTarget(vIsoforms, vMembers);
        for (const Gene& isoform : vIsoforms) EXPECT_LE(isoform.vSeq.size(), vIsoforms[iTarget].vSeq.size());

        std::vector<Gene> vOthers = vIsoforms;
        vOthers.erase(vOthers.begin() + iTarget);
        const std::vector<bool> vbCommon = CommonWindows(vIsoforms[iTarget], vOthers);
        std::vector<bool> vbExpected(vbCommon.size());
        const std::vector<int>& vTargetExons = c.vIsoforms[iTarget];
        for (const std::vector<int>& vRun : c.vSharedRuns) {
            const auto first = std::find(vTargetExons.begin(), vTargetExons.end(), vRun.front());
            int iFrom = 0;
            for (auto it = vTargetExons.begin(); it != first; ++it) iFrom += c.vExonLengths[*it];
            int iTo = iFrom;
            for (int e : vRun) iTo += c.vExonLengths[e];
            for (int s = iFrom; s + L <= iTo; ++s) vbExpected[s] = true;
        }
        EXPECT_EQ(vbCommon, vbExpected);
    }
}

TEST(CommonTarget, LongestThenFirstOfEqualLengths) {
    const std::vector<Gene> vGenes = {MakeGene("ACGTACGT"), MakeGene("ACGTACGTAA"), MakeGene("ACGTACGTCC"),
                                      MakeGene("AC")};
    EXPECT_EQ(CommonTarget(vGenes, std::vector<int>{0, 1, 2, 3}), 1);
    EXPECT_EQ(CommonTarget(vGenes, std::vector<int>{3, 2, 1}), 2);
    EXPECT_EQ(CommonTarget(vGenes, std::vector<int>{3}), 3);
    EXPECT_EQ(GroupMembers(std::vector<int>{1, 0, 1, 2}, 3), (std::vector<std::vector<int>>{{1}, {0, 2}, {3}}));
}

// Seeded random isoforms with point changes and N bases, against the plain search.
TEST(CommonWindowMask, SameAsThePlainSearch) {
    std::mt19937 rng(2611);
    for (int iCase = 0; iCase < 40; ++iCase) {
        SCOPED_TRACE(iCase);
        const std::string strBase = RandomBases(rng, 150 + rng() % 200, "ACGTACGTACGTN");
        const Gene target = MakeGene(strBase);
        std::vector<Gene> vOthers;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i) {
            std::string str = strBase.substr(rng() % 60);
            str.resize(str.size() - rng() % 60);
            for (int k = 0; k < 2; ++k) str[rng() % str.size()] = "ACGTN"[rng() % 5];
            vOthers.push_back(MakeGene(str));
        }
        vOthers.push_back(MakeGene(RandomBases(rng, 10)));  // shorter than a window: no window in common
        EXPECT_EQ(CommonWindows(target, vOthers), PlainCommonWindows(target, vOthers));
        vOthers.pop_back();
        EXPECT_EQ(CommonWindows(target, vOthers), PlainCommonWindows(target, vOthers));
    }
}

}  // namespace
}  // namespace kestrel
