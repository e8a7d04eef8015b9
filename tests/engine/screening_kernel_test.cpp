#include "engine/internal/screening_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/simd_path.h"
#include "model/nucleotide.h"
#include "tests/support/genes.h"
#include "tests/support/simd_choices.h"

namespace kestrel {
namespace {

using testing::Encode;
using testing::RandomBases;

// The matrix definition column by column: D[0][j] = 0, D[i][0] = i, unit costs, N matches N only.
// The last row's smallest value (m at column 0 included) and the first and last column j >= 1
// that reach it.
ProbeEnds PlainEnds(const std::vector<std::uint8_t>& p, const std::vector<std::uint8_t>& t) {
    const int m = static_cast<int>(p.size());
    std::vector<int> prev(m + 1), cur(m + 1), last{m};
    for (int i = 0; i <= m; ++i) prev[i] = i;
    for (std::uint8_t b : t) {
        cur[0] = 0;
        for (int i = 1; i <= m; ++i)
            cur[i] = std::min({prev[i - 1] + (p[i - 1] == b ? 0 : 1), prev[i] + 1, cur[i - 1] + 1});
        last.push_back(cur[m]);
        std::swap(prev, cur);
    }
    ProbeEnds ends{*std::min_element(last.begin(), last.end()), 0, 0};
    for (int j = 1; j < static_cast<int>(last.size()); ++j)
        if (last[j] == ends.iDistance) {
            if (ends.iFirst == 0) ends.iFirst = j;
            ends.iLast = j;
        }
    return ends;
}

int PlainDistance(const std::vector<std::uint8_t>& p, const std::vector<std::uint8_t>& t) {
    return PlainEnds(p, t).iDistance;
}

// A window of the target with a few random substitutions, insertions and deletions, so that
// distances come out small and ties between end positions are common.
std::string EditedWindow(std::mt19937& rng, const std::string& strTarget, int m, std::string_view alphabet) {
    const int iFrom = std::uniform_int_distribution<int>(0, static_cast<int>(strTarget.size()) - m)(rng);
    std::string str = strTarget.substr(iFrom, m);
    const std::string strBase = RandomBases(rng, 3, alphabet);
    for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k) {
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, str.size() - 1)(rng);
        switch (k % 3) {
            case 0: str[i] = strBase[0]; break;
            case 1: str.insert(i, 1, strBase[1]); break;
            default: str.erase(i, 1); break;
        }
    }
    str.resize(m, strBase[2]);
    return str;
}

struct BatchCase {
    const char* szName;
    int iMinLength, iMaxLength;  // probe lengths, drawn per probe
    int nProbes;                 // counts that fill no batch exactly leave one part-filled
    int iMinTarget, iMaxTarget;
    std::string_view alphabet;  // of probes and targets
    int iRepeatUnit;            // > 0: the target repeats a random unit of this length
    bool bCutFromTarget;        // probes are edited windows of the target
};

const BatchCase kBatchCases[] = {
    {"mixed lengths, random", 8, 64, 40, 100, 400, "ACGT", 0, false},
    {"64-mers, two full batches and one lane", 64, 64, 129, 80, 300, "ACGT", 0, false},
    {"63 and 64, cut from the target", 63, 64, 33, 150, 300, "ACGT", 0, true},
    {"single probe", 8, 64, 1, 20, 200, "ACGT", 0, true},
    {"N in probes and targets", 8, 64, 23, 60, 300, "ACGTNN", 0, true},
    {"empty target", 8, 64, 17, 0, 0, "ACGT", 0, false},
    {"targets shorter than the probes", 30, 64, 20, 1, 29, "ACGT", 0, false},
    {"tandem repeats", 8, 64, 31, 100, 300, "ACGT", 3, true},
    {"two-base repeats", 8, 64, 18, 100, 300, "AT", 2, true},
    {"one and two words mixed", 50, 128, 37, 100, 300, "ACGT", 0, true},
    {"64 and 65, cut from the target", 64, 65, 45, 150, 300, "ACGT", 0, true},
    {"127 and 128, cut from the target", 127, 128, 33, 200, 400, "ACGT", 0, true},
    {"two words, one full batch and one lane", 65, 128, 65, 100, 300, "ACGT", 0, true},
    {"two words, N in probes and targets", 65, 128, 9, 100, 300, "ACGTNN", 0, true},
    {"two words, targets shorter than the probes", 65, 128, 17, 1, 64, "ACGT", 0, false},
    {"two words, two-base repeats", 65, 128, 12, 150, 300, "AT", 2, true},
};

class ScreenDistancesPath : public ::testing::TestWithParam<SimdPath> {};

TEST_P(ScreenDistancesPath, EqualsTheMatrixDistanceAndEndsOnRandomBatches) {
    if (!SimdPathAvailable(GetParam())) GTEST_SKIP() << "this CPU lacks " << SimdPathName(GetParam());
    std::mt19937 rng(2024);
    for (const BatchCase& c : kBatchCases) {
        SCOPED_TRACE(c.szName);
        for (int iRound = 0; iRound < 8; ++iRound) {
            const int n = std::uniform_int_distribution<int>(c.iMinTarget, c.iMaxTarget)(rng);
            std::string strTarget =
                RandomBases(rng, static_cast<std::size_t>(c.iRepeatUnit > 0 ? c.iRepeatUnit : n), c.alphabet);
            while (static_cast<int>(strTarget.size()) < n) strTarget += strTarget.substr(0, c.iRepeatUnit);
            strTarget.resize(n);
            std::vector<std::vector<std::uint8_t>> vProbeCodes;
            std::vector<ScreeningProbe> vProbes;
            for (int k = 0; k < c.nProbes; ++k) {
                const int m = std::uniform_int_distribution<int>(c.iMinLength, c.iMaxLength)(rng);
                const bool bCut = c.bCutFromTarget && n >= m;
                vProbeCodes.push_back(
                    Encode(bCut ? EditedWindow(rng, strTarget, m, c.alphabet) : RandomBases(rng, m, c.alphabet)));
                vProbes.emplace_back(vProbeCodes.back().data(), m);
            }
            const std::vector<std::uint8_t> vTarget = Encode(strTarget);
            std::vector<int> vDistance(vProbes.size(), -2);
            ScreenDistances(vProbes, vTarget.data(), n, vDistance.data(), GetParam());
            for (std::size_t k = 0; k < vProbes.size(); ++k)
                ASSERT_EQ(vDistance[k], PlainDistance(vProbeCodes[k], vTarget)) << "round " << iRound << " probe " << k;
            // A listed subset, every third probe from the last backwards.
            std::vector<int> vWhich;
            for (int k = c.nProbes - 1; k >= 0; k -= 3) vWhich.push_back(k);
            std::vector<int> vListed(vWhich.size(), -2);
            ScreenDistances(vProbes, vWhich, vTarget.data(), n, vListed.data(), GetParam());
            for (std::size_t k = 0; k < vWhich.size(); ++k)
                ASSERT_EQ(vListed[k], vDistance[vWhich[k]]) << "round " << iRound << " listed " << k;
            std::vector<ProbeEnds> vEnds(vWhich.size(), {-2, -2, -2});
            ScreenEnds(vProbes, vWhich, vTarget.data(), n, vEnds.data(), GetParam());
            for (std::size_t k = 0; k < vWhich.size(); ++k) {
                const ProbeEnds plain = PlainEnds(vProbeCodes[vWhich[k]], vTarget);
                ASSERT_EQ(vEnds[k].iDistance, plain.iDistance) << "round " << iRound << " ends " << k;
                ASSERT_EQ(vEnds[k].iFirst, plain.iFirst) << "round " << iRound << " ends " << k;
                ASSERT_EQ(vEnds[k].iLast, plain.iLast) << "round " << iRound << " ends " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ScreenDistancesPath, ::testing::ValuesIn(kSimdPaths),
                         [](const ::testing::TestParamInfo<SimdPath>& info) { return SimdPathName(info.param); });

// The tests themselves run under the environment's KESTREL_SIMD: a value that names no path fails
// here instead of leaving the tests on the default path without a word.
TEST(SimdEnvironment, NamesAPathOrNothing) {
    EXPECT_EQ(SimdEnvironmentError(), "");
    const char* szOwn = std::getenv("KESTREL_SIMD");
    const std::string strOwn = szOwn ? szOwn : "";
    DefaultSimdPath();  // chosen before the cases below set the variable
    // A path of the other processor is no path here.
#if defined(__aarch64__)
    const char* szHere = "neon";
    const char* szElsewhere = "avx512";
#else
    const char* szHere = "avx512";
    const char* szElsewhere = "neon";
#endif
    const std::string strChoices = std::string(" names no SIMD path; the choices are ") + testing::kSimdChoices;
    const struct {
        const char* szValue;
        std::string strError;
    } cases[] = {
        {"", ""},
        {"scalar", ""},
        {szHere, ""},
        {"avx3", "KESTREL_SIMD=avx3" + strChoices},
        {"AVX2", "KESTREL_SIMD=AVX2" + strChoices},
        {szElsewhere, std::string("KESTREL_SIMD=") + szElsewhere + strChoices},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szValue);
        ::setenv("KESTREL_SIMD", c.szValue, 1);
        EXPECT_EQ(SimdEnvironmentError(), c.strError);
    }
    if (szOwn)
        ::setenv("KESTREL_SIMD", strOwn.c_str(), 1);
    else
        ::unsetenv("KESTREL_SIMD");
}

}  // namespace
}  // namespace kestrel
