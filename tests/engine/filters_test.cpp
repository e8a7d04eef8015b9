/*
 * Checks the start mask from BuildFilterMask and the verdicts from FilterVerdicts: first the
 * counts MakeFilterLimits derives, then hand-built genes for each rule, then random genes against
 * a plain per-window restatement of the rules. The restatement, ReferenceVerdicts, walks every
 * start, applies the composition counts, N, run and repeated-word tests in that order and keeps
 * the first failure. ReferenceMask keeps a start only when its verdict is Kept. Both the mask and
 * the verdicts of the engine must equal these strings character by character.
 */
#include "engine/internal/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/nucleotide.h"
#include "tests/support/genes.h"

namespace kestrel {
namespace {

using Codes = std::vector<std::uint8_t>;
using testing::Encode;

// Prints the mask as 0/1 characters so a failing comparison shows every start at once.
std::string MaskText(const std::vector<bool>& vb) {
    std::string str;
    for (const bool b : vb) str += b ? '1' : '0';
    return str;
}

// Only vSeq is filled in; the rest of the Gene stays default-constructed.
std::vector<bool> Mask(const Codes& vSeq, const FilterLimits& limits) {
    Gene gene;
    gene.vSeq = vSeq;
    return BuildFilterMask(gene, limits);
}

// Composition limits that never fail a window of L bases.
FilterLimits Permissive(int L, int r, int e) { return {L, L + 1, L, 0, r, e}; }

// The defaults give L = 50 with counts of half, four fifths and one fifth of it (25, 40, 10). The
// shares are truncated, not rounded, as the L = 33 case shows. The run length and contig match are
// copied through unchanged.
TEST(FilterLimitsTest, CountsTruncateTheSharesOfTheProbeLength) {
    DesignParameters params;
    FilterLimits limits = MakeFilterLimits(params, DeriveValues(params, 0));
    EXPECT_EQ(limits.iProbeLength, 50);
    EXPECT_EQ(limits.iMaxSingleBaseCount, 25);
    EXPECT_EQ(limits.iGcMaxCount, 40);
    EXPECT_EQ(limits.iGcMinCount, 10);
    EXPECT_EQ(limits.iSelfRunLength, 8);
    EXPECT_EQ(limits.iSelfContigMatch, 8);

    params.iProbeLength = 33;  // 16.5, 26.4 and 6.6 bases
    params.iSelfRunLength = 12;
    params.iSelfContigMatch = 9;
    limits = MakeFilterLimits(params, DeriveValues(params, 0));
    EXPECT_EQ(limits.iMaxSingleBaseCount, 16);
    EXPECT_EQ(limits.iGcMaxCount, 26);
    EXPECT_EQ(limits.iGcMinCount, 6);
    EXPECT_EQ(limits.iSelfRunLength, 12);
    EXPECT_EQ(limits.iSelfContigMatch, 9);
}

// At the defaults a window fails when one base reaches 25 or G+C leaves 10..40. For example, {24,
// 17, 5, 4} has G+C = 9 and fails, while {4, 5, 21, 20} has G+C = 41 and fails.
TEST(BuildFilterMaskTest, BaseCountBoundsAtDefaultLimits) {
    struct Case {
        int a, t, g, c;
        bool bPass;
    };
    // FilterLimits is given in the order probe length, single-base limit, G+C maximum, G+C
    // minimum, run length, word length, as Permissive and the default checks show.
    const Case cases[] = {
        {24, 16, 5, 5, true},  // 24 of one base, G+C at the lower bound
        {25, 15, 5, 5, false}, {15, 25, 5, 5, false}, {5, 5, 25, 15, false},
        {5, 5, 15, 25, false}, {24, 17, 5, 4, false},  // G+C one below the lower bound
        {5, 5, 20, 20, true},                          // G+C at the upper bound
        {5, 5, 24, 16, true},  {4, 5, 21, 20, false},  // G+C one above the upper bound
    };
    FilterLimits limits = MakeFilterLimits(DesignParameters{}, DeriveValues(DesignParameters{}, 0));
    limits.iSelfRunLength = limits.iSelfContigMatch = 99;  // only the counts decide
    for (const Case& tc : cases) {
        const std::string strWindow =
            std::string(tc.a, 'A') + std::string(tc.t, 'T') + std::string(tc.g, 'G') + std::string(tc.c, 'C');
        SCOPED_TRACE(strWindow);
        ASSERT_EQ(strWindow.size(), 50u);
        // The extra base makes the gene 51 long, so start 0 becomes a tested window; a gene of
        // exactly 50 would have no tested start.
        EXPECT_EQ(Mask(Encode(strWindow + "A"), limits)[0], tc.bPass);
    }
}

// A small fixture per rule: every start is set except the listed ranges.
TEST(BuildFilterMaskTest, ClearsExactlyTheStartsEachRuleReaches) {
    const std::string F = "TGAACGTTAGCACCTCGGCTTCCGAATTGATACTAGGCAT";  // no 4-word twice, no run of 3
    struct Case {
        const char* szName;
        std::string strSeq;
        FilterLimits limits;
        std::vector<std::pair<int, int>> vCleared;
    };
    // For the N case, the N sits at 12 in a 24-base gene with L = 10. Every start from 12 - 10 - 1
    // = 1 to 12 is cleared, which is two more than the windows that contain it. For the run of 4 A
    // at 20 to 23, every start from 14 to 20 is cleared, since each of those windows holds the
    // whole run.
    const Case cases[] = {
        {"N in the middle reaches two starts beyond its windows",
         F.substr(0, 12) + "N" + F.substr(12, 11),
         Permissive(10, 11, 11),
         {{1, 12}}},
        {"N first", std::string("N") + F.substr(0, 23), Permissive(10, 11, 11), {{0, 0}}},
        {"N last, among the never-candidate starts", F.substr(0, 23) + "N", Permissive(10, 11, 11), {{12, 23}}},
        {"run of r", F.substr(0, 20) + "AAAA" + F.substr(20), Permissive(10, 4, 11), {{14, 20}}},
        {"run of r + 1", F.substr(0, 20) + "AAAAA" + F.substr(20), Permissive(10, 4, 11), {{14, 21}}},
        {"run at the gene start", std::string("AAAA") + F, Permissive(10, 4, 11), {{0, 0}}},
        {"run longer than the window", F + "AAAA", Permissive(3, 4, 11), {}},
        // The window at the run fails the counts (6 A); the windows before it still hold the run.
        {"run whose own window fails the counts",
         F.substr(0, 20) + "AAAA" + F.substr(20),
         {10, 6, 10, 0, 4, 11},
         {{14, 20}}},
        // A 32-bit code holds 16 bases: with r = 18 an N-free word ending in 16 equal bases is a run.
        {"run above 16 bases", F.substr(0, 10) + std::string(16, 'A') + F.substr(10), Permissive(30, 18, 31), {{0, 8}}},
        {"word twice", F.substr(0, 8) + F.substr(3, 4) + F.substr(12), Permissive(10, 11, 4), {{2, 3}}},
        {"overlapping word in e + 1 equal bases",
         F.substr(0, 12) + "AAAA" + F.substr(12),
         Permissive(10, 11, 4),
         {{6, 11}}},
        // Words of 17 bases that differ only in their first base share their last 16.
        {"words above 16 bases",
         F.substr(0, 17) + "C" + F.substr(1, 16) + "T" + F.substr(20),
         Permissive(40, 41, 17),
         {{0, 0}}},
        {"last window is never tested", "ACGTAAA", {4, 3, 4, 0, 5, 2}, {}},
        {"the window before it is", "ACGTAAAC", {4, 3, 4, 0, 5, 2}, {{3, 3}}},
        {"gene of the probe length", "AAAAAAAAAAAA", {12, 3, 12, 0, 13, 2}, {}},
        {"empty gene", "", {10, 3, 10, 0, 4, 4}, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.szName);
        // The expected mask starts all set, with each listed range cleared inclusively.
        std::vector<bool> vbExpected(tc.strSeq.size(), true);
        for (const auto& [iFirst, iLast] : tc.vCleared)
            for (int k = iFirst; k <= iLast; ++k) vbExpected[k] = false;
        EXPECT_EQ(MaskText(Mask(Encode(tc.strSeq), tc.limits)), MaskText(vbExpected));
    }
}

// Plain statement of every rule, window by window, with the repeated-word test done by
// collecting and sorting the rolling codes of the window.
bool HasRepeatedWord(const Codes& vSeq, int k, int L, int e) {
    // With e below 16 the mask keeps the last e bases at two bits each. At 16 or more it keeps all
    // 32 bits, so longer words compare only their last 16 bases. The branch also avoids a shift by
    // the full word width, which C++ leaves undefined.
    const std::uint32_t mask = e >= 16 ? 0xFFFFFFFFu : (1u << (2 * e)) - 1;
    std::vector<std::uint32_t> vCodes;
    std::uint32_t code = 0;
    int iNFree = 0;
    for (int i = k; i < k + L; ++i) {
        // An N restarts the word, so no collected word spans an N.
        if (vSeq[i] == kBaseN) {
            code = 0;
            iNFree = 0;
            continue;
        }
        code = ((code * 4) & mask) + vSeq[i];
        // The N-free count starts at the window start k, so only words lying wholly inside the
        // window are collected.
        if (++iNFree >= e) vCodes.push_back(code);
    }
    std::sort(vCodes.begin(), vCodes.end());
    // After sorting, equal codes sit side by side, so any adjacent pair marks a repeat.
    return std::adjacent_find(vCodes.begin(), vCodes.end()) != vCodes.end();
}

// The r bases from q must hold no N, but only the last min(r, 16) must be equal. This mirrors the
// 16-base limit of a 32-bit code. The caller must keep q + r within the sequence.
bool IsRunWord(const Codes& vSeq, int q, int r) {
    const auto first = vSeq.begin() + q;
    const auto last = first + r;
    return std::find(first, last, kBaseN) == last &&
           std::all_of(last - std::min(r, 16), last, [&](std::uint8_t by) { return by == *(last - 1); });
}

// Base codes index the counts directly, and only the first four entries enter the single-base
// maximum. The single-base test runs first, so a window that fails both tests reports SingleBase.
// The single-base limit fails at equality, while the G+C bounds are inclusive.
WindowStep CountVerdict(const Codes& vSeq, int k, const FilterLimits& limits) {
    int count[5] = {};
    for (int i = k; i < k + limits.iProbeLength; ++i) ++count[vSeq[i]];
    const int iGc = count[kBaseG] + count[kBaseC];
    if (*std::max_element(count, count + 4) >= limits.iMaxSingleBaseCount) return WindowStep::SingleBase;
    return iGc > limits.iGcMaxCount || iGc < limits.iGcMinCount ? WindowStep::GcContent : WindowStep::Kept;
}

// The first rule that fails each window, in the order counts, N, run, repeated word.
std::vector<WindowStep> ReferenceVerdicts(const Codes& vSeq, const FilterLimits& limits) {
    const int n = static_cast<int>(vSeq.size());
    const int L = limits.iProbeLength;
    const int r = limits.iSelfRunLength;
    // Every start begins as Kept, and fail records only the first rule that rejects it.
    std::vector<WindowStep> v(n, WindowStep::Kept);
    for (int k = 0; k < n; ++k) {
        const auto fail = [&](WindowStep step) {
            if (v[k] == WindowStep::Kept) v[k] = step;
        };
        // Counts apply only to starts with at least one base after the window, so the last L
        // starts are never count-tested.
        if (k < n - L) fail(CountVerdict(vSeq, k, limits));
        // An N anywhere from k to k + L + 1 fails the start: the window plus two following bases.
        // This rule is not limited to count-tested starts.
        for (int p = k; p < std::min(n, k + L + 2); ++p)
            if (vSeq[p] == kBaseN) fail(WindowStep::BaseN);
        // Run words must lie inside the window and end before the last base of the gene (q + r <
        // n).
        for (int q = k; q + r <= k + L && q < n - r; ++q)
            if (IsRunWord(vSeq, q, r)) fail(WindowStep::BaseRun);
        if (k < n - L && HasRepeatedWord(vSeq, k, L, limits.iSelfContigMatch)) fail(WindowStep::RepeatedWord);
    }
    return v;
}

// Each verdict is written as '0' plus its underlying value, so the compared strings show which
// rule failed where.
std::string VerdictText(const std::vector<WindowStep>& v) {
    std::string str;
    for (const WindowStep step : v) str += static_cast<char>('0' + static_cast<int>(step));
    return str;
}

std::vector<bool> ReferenceMask(const Codes& vSeq, const FilterLimits& limits) {
    std::vector<bool> vb;
    for (const WindowStep step : ReferenceVerdicts(vSeq, limits)) vb.push_back(step == WindowStep::Kept);
    return vb;
}

// Random bases with some N, copies of earlier stretches and single-base runs.
Codes RandomGene(std::mt19937& rng, int n) {
    Codes v;
    auto below = [&](int m) { return static_cast<int>(rng() % static_cast<unsigned>(m)); };
    while (static_cast<int>(v.size()) < n) {
        // Six tenths of the steps add one base, an N one time in 60. Two tenths copy an earlier
        // stretch, and two tenths add a run of 3 to 24 equal bases. The first 8 bases are always
        // single bases so a copy has a source.
        const int iKind = below(10);
        if (iKind < 6 || v.size() < 8) {
            v.push_back(below(60) == 0 ? std::uint8_t{kBaseN} : static_cast<std::uint8_t>(below(4)));
        } else if (iKind < 8) {
            // The source starts before the last 4 bases and copies 4 to 31 bases, clipped to what
            // follows it. Because the copy reads only bases that already existed, the appends
            // never read past the old end.
            const int iFrom = below(static_cast<int>(v.size()) - 4);
            const int iLength = std::min(4 + below(28), static_cast<int>(v.size()) - iFrom);
            for (int i = 0; i < iLength; ++i) v.push_back(v[iFrom + i]);
        } else {
            v.insert(v.end(), 3 + below(22), static_cast<std::uint8_t>(below(4)));
        }
    }
    // Copies and runs can overshoot n, so the gene is cut back; n = 0 yields an empty gene.
    v.resize(n);
    return v;
}

TEST(BuildFilterMaskTest, MasksAndVerdictsMatchPlainPerWindowFiltersOnRandomGenes) {
    // The configurations include the defaults and small windows. They also include run and word
    // lengths above 16, which exercise the 16-base code limit, and r and e above L, where neither
    // rule can fire.
    const FilterLimits configs[] = {
        {50, 25, 40, 10, 8, 8},  {20, 8, 14, 6, 5, 6},    {12, 5, 9, 3, 6, 5},     {8, 4, 6, 2, 5, 5},
        {40, 41, 40, 0, 18, 17}, {30, 31, 30, 0, 17, 20}, {36, 14, 30, 8, 20, 16}, {10, 11, 10, 0, 20, 20},
    };
    // A fixed seed makes every failing gene reproducible.
    std::mt19937 rng(20240611);
    for (const FilterLimits& limits : configs) {
        SCOPED_TRACE("L " + std::to_string(limits.iProbeLength) + " r " + std::to_string(limits.iSelfRunLength) +
                     " e " + std::to_string(limits.iSelfContigMatch));
        for (int iGene = 0; iGene < 150; ++iGene) {
            // Gene lengths run from 0 to 319, so empty genes and genes shorter than the window are
            // covered.
            const Codes vSeq = RandomGene(rng, static_cast<int>(rng() % 320));
            ASSERT_EQ(MaskText(Mask(vSeq, limits)), MaskText(ReferenceMask(vSeq, limits)))
                << DecodeBases(vSeq.data(), vSeq.size());
            Gene gene;
            gene.vSeq = vSeq;
            ASSERT_EQ(VerdictText(FilterVerdicts(gene, limits)), VerdictText(ReferenceVerdicts(vSeq, limits)))
                << DecodeBases(vSeq.data(), vSeq.size());
        }
    }
}

}  // namespace
}  // namespace kestrel
