/*
 * Tests the duplex free-energy model, the evaluation of an aligner's paths, and the tracing
 * evaluator. CodedDuplex reads an AlignmentPath over coded probe and target bases and reports its
 * energy; hand-written letter rows give exact expected sums. EvaluateAlignment runs over the paths
 * of an Aligner that has already run AlignProbe. It keeps the lowest energy and the largest
 * deviation, and it emits a message when a path's mismatch count disagrees with its score.
 * TracingEvaluator must reproduce, bit for bit, both each kept path read on its own and the whole
 * EvaluateAlignment result with its messages.
 */
#include "engine/internal/free_energy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal/aligner.h"
#include "host/messages.h"
#include "model/nucleotide.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"

namespace kestrel {
namespace {

using testing::Encode;
using testing::RandomBases;

// Single-precision steps added in double, the total rounded once, as the model sums them.
float Sum(std::initializer_list<double> parts) {
    double d = 0.0;
    for (double part : parts) d += part;
    return static_cast<float>(d);
}

// This is the coefficient of the logarithmic term the expected values use for loops and bulges
// longer than 30 bases.
constexpr double kLogFactor = 1.07874046875;

// Free energy of two aligned letter rows, "-" a gap: the probe row 5'->3' and the target row in
// the same orientation, read as the path of an alignment.
float DuplexFreeEnergy(std::string_view probeRow, std::string_view targetRow) {
    EXPECT_EQ(probeRow.size(), targetRow.size());
    std::vector<std::uint8_t> probe, target;
    AlignmentPath path;
    // Column positions are 1-based: each one is the count of bases read so far in its row. A gap
    // column leaves its position as constructed, which the row helper below treats as no base when
    // not positive.
    for (std::size_t i = 0; i < std::min(probeRow.size(), targetRow.size()); ++i) {
        AlignmentColumn& column = path.vColumns.emplace_back();
        if (probeRow[i] != '-') {
            probe.push_back(EncodeBase(probeRow[i]));
            column.iProbePos = static_cast<int>(probe.size());
        }
        if (targetRow[i] != '-') {
            target.push_back(EncodeBase(targetRow[i]));
            column.iTargetPos = static_cast<int>(target.size());
        }
    }
    CodedDuplex duplex;
    duplex.ReadPath(probe.data(), target.data(), path);
    return duplex.Energy();
}

struct DuplexCase {
    const char* name;
    std::string probe;
    std::string target;
    float expected;
};

// Each expected value is 3.4 followed by one term per stack or loop, in path order. Mismatches at
// either end just drop a stack without a penalty, while interior mismatches replace the stacks
// they break with one loop term. N pairs with any letter, and N against N takes C.G stacks (-2.3,
// -1.7) in place of GT and TA (-1.5, -0.9).
TEST(DuplexFreeEnergyTest, ScoresStacksLoopsAndEnds) {
    // Stacks of ACGTACGTAC: AC -1.5, CG -2.8, GT -1.5, TA -0.9.
    const DuplexCase cases[] = {
        {"perfect match", "ACGTACGTAC", "ACGTACGTAC",
         Sum({3.4f, -1.5f, -2.8f, -1.5f, -0.9f, -1.5f, -2.8f, -1.5f, -0.9f, -1.5f})},
        {"1x1 internal loop: T.A/A.A and A.A/C.G terminal mismatches", "ACGTACGTAC", "ACGTTCGTAC",
         Sum({3.4f, -1.5f, -2.8f, -1.5f, Sum({4.1f, 0.69f, 0.17f}), -2.8f, -1.5f, -0.9f, -1.5f})},
        {"single-base bulge with the stack across it", "ACGTACGTAC", "ACG-ACGTAC",
         Sum({3.4f, -1.5f, -2.8f, Sum({3.9f, -1.5f}), -1.5f, -2.8f, -1.5f, -0.9f, -1.5f})},
        {"mismatch at the first column", "ACGTAC", "TCGTAC", Sum({3.4f, -2.8f, -1.5f, -0.9f, -1.5f})},
        {"mismatch at the last column", "ACGTAC", "ACGTAG", Sum({3.4f, -1.5f, -2.8f, -1.5f, -0.9f})},
        {"two unpaired columns before two stacks", "ACGTA", "TTGTA", Sum({3.4f, -1.5f, -0.9f})},
        {"2x2 internal loop: G.C/T.T and A.C/C.G terminal mismatches", "ACGTACGTAC", "ACGAGCGTAC",
         Sum({3.4f, -1.5f, -2.8f, Sum({4.9f, 0.45f, 0.47f}), -2.8f, -1.5f, -0.9f, -1.5f})},
        {"3x1 internal loop with asymmetry, gaps beside the closing pairs", "GCAAAGC", "GC-T-GC",
         Sum({3.4f, -2.3f, Sum({4.9f, 2 * double{0.7f}}), -2.3f})},
        {"40-base internal loop extrapolated", "GC" + std::string(20, 'A') + "GC", "GC" + std::string(20, 'G') + "GC",
         Sum({3.4f, -2.3f, Sum({7.4f + kLogFactor * std::log(40 / 30.0), 0.75f, 0.79f}), -2.3f})},
        {"31-base bulge extrapolated", "GC" + std::string(31, 'A') + "GC", "GC" + std::string(31, '-') + "GC",
         Sum({3.4f, -2.3f, Sum({6.7f + kLogFactor * std::log(31 / 30.0)}), -2.3f})},
        {"lone pair inside a loop joins it", "GCATAGC", "GCGTGGC",
         Sum({3.4f, -2.3f, Sum({5.7f, 0.75f, 0.79f}), -2.3f})},
        {"N in the probe pairs", "ACGNACGTAC", "ACGTACGTAC",
         Sum({3.4f, -1.5f, -2.8f, -1.5f, -0.9f, -1.5f, -2.8f, -1.5f, -0.9f, -1.5f})},
        {"N and other letters in the target pair", "ACGTACGTAC", "ACGNACGXAC",
         Sum({3.4f, -1.5f, -2.8f, -1.5f, -0.9f, -1.5f, -2.8f, -1.5f, -0.9f, -1.5f})},
        {"N against N is C.G", "ACGNACGTAC", "ACGNACGTAC",
         Sum({3.4f, -1.5f, -2.8f, -2.3f, -1.7f, -1.5f, -2.8f, -1.5f, -0.9f, -1.5f})},
    };
    for (const DuplexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact, so each expected Sum must round exactly as the model does.
        EXPECT_EQ(DuplexFreeEnergy(c.probe, c.target), c.expected);
    }
}

// As a check, 3.4 - 14.9 = -11.5 for the perfect match, and replacing TA and AC (-2.4) with the
// loop (4.96) gives -4.14. Likewise the bulge term 2.4 in place of TA gives -6.7.
TEST(DuplexFreeEnergyTest, WorkedExamplesInKcalPerMol) {
    EXPECT_NEAR(DuplexFreeEnergy("ACGTACGTAC", "ACGTACGTAC"), -11.5, 1e-5);
    EXPECT_NEAR(DuplexFreeEnergy("ACGTACGTAC", "ACGTTCGTAC"), -4.14, 1e-5);
    EXPECT_NEAR(DuplexFreeEnergy("ACGTACGTAC", "ACG-ACGTAC"), -6.7, 1e-5);
}

struct EvaluateFixture : ::testing::Test {
    // The encoded probe and target stay in the fixture, and the aligner keeps its paths, so tests
    // can evaluate again against them.
    AlignmentEnergy Evaluate(const std::string& strProbe, const std::string& strTarget) {
        probe = Encode(strProbe);
        target = Encode(strTarget);
        aligner.AlignProbe(probe.data(), static_cast<int>(probe.size()), target.data(),
                           static_cast<int>(target.size()));
        return EvaluateAlignment(probe.data(), static_cast<int>(probe.size()), target.data(),
                                 static_cast<int>(target.size()), aligner, sink);
    }
    std::vector<std::uint8_t> probe;
    std::vector<std::uint8_t> target;
    Aligner aligner;
    testing::RecordingMessages sink;
};

TEST_F(EvaluateFixture, PerfectMatchHasNoDeviation) {
    const AlignmentEnergy energy = Evaluate("ACGTACGTAC", "TTTACGTACGTACTTT");
    EXPECT_EQ(energy.dFreeEnergy, DuplexFreeEnergy("ACGTACGTAC", "ACGTACGTAC"));
    EXPECT_EQ(energy.dDeviation, 0.0);
    EXPECT_TRUE(sink.vMessages.empty());
}

// The first path has its mismatch at column 0 of 10 (deviation 5, a free end), the second at
// column 4 (deviation 1, an internal loop): the first one wins on both counts.
TEST_F(EvaluateFixture, TakesTheLowestEnergyAndTheLargestDeviationOverPaths) {
    const AlignmentEnergy energy = Evaluate("ACGTACGTAC", "CCGTACGTACGGGGGGGGGGGGGACGTTCGTAC");
    // The target holds two ten-base copies of the probe, one with a first-column mismatch and one
    // with an interior one, and each gives a traced path.
    ASSERT_EQ(aligner.TracePaths().size(), 2u);
    EXPECT_EQ(energy.dFreeEnergy, DuplexFreeEnergy("ACGTACGTAC", "CCGTACGTAC"));
    EXPECT_EQ(energy.dDeviation, 5.0);
    EXPECT_TRUE(sink.vMessages.empty());
}

TEST_F(EvaluateFixture, NoPathGivesTheLargestDouble) {
    // With an empty target no path exists, so the energy is the largest double and the deviation
    // stays 0.
    const AlignmentEnergy energy = Evaluate("ACGT", "");
    EXPECT_EQ(energy.dFreeEnergy, std::numeric_limits<double>::max());
    EXPECT_EQ(energy.dDeviation, 0.0);
}

// Evaluating another probe than the aligned one makes the count disagree with the distance.
TEST_F(EvaluateFixture, ReportsAMismatchCountThatDiffersFromTheDistance) {
    Evaluate("ACGT", "ACGT");
    const std::vector<std::uint8_t> other = Encode("ACGA");
    // Evaluating ACGA on the paths aligned for ACGT counts 1 mismatch against a path score of 0.
    // That gives exactly one message naming both counts, the path index and the rows.
    const AlignmentEnergy energy = EvaluateAlignment(other.data(), 4, target.data(), 4, aligner, sink);
    ASSERT_EQ(sink.vMessages.size(), 1u);
    EXPECT_EQ(sink.vMessages[0], "iMisMatch(1)!= sPaths.iScore(0) iPath=0\n+ACGA\n-ACGT\nP ACGA\n\nT ACGT");
    EXPECT_EQ(energy.dDeviation, 0.0);  // with a distance of 0 the average is not a number
}

// Probes of 8 to 128 bases are split into two pieces set 5 random bases apart inside random
// flanks. The sink is never cleared, so the final check covers all 200 trials.
TEST_F(EvaluateFixture, AlignerPathsNeverTriggerTheMessage) {
    std::mt19937 rng(31);
    const auto random = [&rng](int n) { return RandomBases(rng, n, kCodeLetters); };
    for (int trial = 0; trial < 200; ++trial) {
        const std::string strProbe = random(std::uniform_int_distribution<int>(8, 128)(rng));
        std::string strTarget = random(30) + strProbe.substr(3, strProbe.size() / 2) + random(5) +
                                strProbe.substr(strProbe.size() / 2 + 2) + random(30);
        const AlignmentEnergy energy = Evaluate(strProbe, strTarget);
        // Every trial must find a path, since no path would give the largest double.
        EXPECT_LT(energy.dFreeEnergy, 100000.0);
    }
    EXPECT_TRUE(sink.vMessages.empty());
}

// Rows with gaps, substitutions and Ns as the aligner lays them out: the path read into one
// reused object must give exactly the value of a fresh read of its letter rows, so the object
// keeps nothing of a longer earlier path.
TEST_F(EvaluateFixture, CodedPathEnergyEqualsTheLetterRows) {
    std::mt19937 rng(577);
    // Codes 0 to 4 include N, so the rows contain Ns as well as gaps and substitutions.
    std::uniform_int_distribution<int> base(0, 4);
    const auto random = [&](int n) {
        std::vector<std::uint8_t> v(n);
        for (std::uint8_t& code : v) code = static_cast<std::uint8_t>(base(rng));
        return v;
    };
    const auto row = [](const std::vector<std::uint8_t>& seq, const AlignmentPath& path, bool bProbe) {
        std::string str;
        for (const AlignmentColumn& column : path.vColumns) {
            const int iPos = bProbe ? column.iProbePos : column.iTargetPos;
            // A positive position names the 1-based base, and anything else is written as a gap.
            str += iPos > 0 ? kCodeLetters[seq[iPos - 1]] : '-';
        }
        return str;
    };
    CodedDuplex duplex;
    for (int trial = 0; trial < 300; ++trial) {
        probe = random(std::uniform_int_distribution<int>(2, 128)(rng));
        target = random(std::uniform_int_distribution<int>(1, 160)(rng));
        aligner.AlignProbe(probe.data(), static_cast<int>(probe.size()), target.data(),
                           static_cast<int>(target.size()));
        for (const AlignmentPath& path : aligner.TracePaths()) {
            const std::string strProbeRow = row(probe, path, true);
            const std::string strTargetRow = row(target, path, false);
            SCOPED_TRACE(strProbeRow + " / " + strTargetRow);
            duplex.ReadPath(probe.data(), target.data(), path);
            EXPECT_EQ(duplex.Energy(), DuplexFreeEnergy(strProbeRow, strTargetRow));
        }
    }
}

// A copy with n random substitutions, insertions and deletions.
std::string Diverge(std::mt19937& rng, std::string str, int n) {
    // The loop stops early if deletions empty the string.
    for (int e = 0; e < n && !str.empty(); ++e) {
        // Positions are below the current size, so an insertion never lands at the very end.
        const std::size_t at = rng() % str.size();
        const char letter = "ACGT"[rng() % 4];
        switch (rng() % 3) {
            case 0: str[at] = letter; break;
            case 1: str.insert(at, 1, letter); break;
            default: str.erase(at, 1); break;
        }
    }
    return str;
}

struct TracedCase {
    const char* name;
    // The probe of L letters, then the target made from it.
    std::function<std::string(std::mt19937&, int L)> probe;
    std::function<std::string(std::mt19937&, const std::string& probe)> target;
    bool bFullPaths;  // every record stops at the 50 paths
};

// The evaluation while tracing against the kept paths read one by one, path by path and for the
// whole record, bitwise, on probes and targets that give loops of every kind, lone pairs, Ns,
// many equal paths and paths that start before the target.
TEST(TracedEvaluationTest, EqualsTheKeptPathsBitwise) {
    const auto random = [](std::mt19937& rng, int n) { return RandomBases(rng, n); };
    // A diverged target holds two edited copies of the probe, with n and n + 3 edits, between
    // random stretches. This gives two competing alignment sites.
    const auto diverged = [random](int n) {
        return [random, n](std::mt19937& rng, const std::string& p) {
            return random(rng, 40) + Diverge(rng, p, n) + random(rng, 40) + Diverge(rng, p, n + 3) + random(rng, 9);
        };
    };
    const auto runs = [](std::mt19937& rng, int L) {
        std::string str;
        while (static_cast<int>(str.size()) < L) str += std::string(2 + rng() % 9, "ACGT"[rng() % 4]);
        return str.substr(0, L);
    };
    const auto motif = [random](std::mt19937& rng, int L) {
        std::string str;
        const std::string strMotif = random(rng, 2 + rng() % 4);
        while (static_cast<int>(str.size()) < L) str += strMotif;
        str.resize(L);
        for (int k = 0; k < 3; ++k) str[rng() % L] = "ACGT"[rng() % 4];
        return str;
    };
    // All-A probes against a third of themselves give many equal paths, and the case expects the
    // count to stop at 50. Cutting 1 to 6 leading probe bases makes paths start before the target.
    // Taking half the probe makes the target shorter than it.
    const TracedCase cases[] = {
        {"random genes", random, [random](std::mt19937& rng, const std::string&) { return random(rng, 300); }, false},
        {"diverged copies", random, diverged(6), false},
        {"far diverged copies", random, diverged(16), false},
        {"distance 0", random,
         [random](std::mt19937& rng, const std::string& p) { return random(rng, 30) + p + random(rng, 30); }, false},
        {"runs of one base", runs, diverged(5), false},
        {"repeats", motif,
         [](std::mt19937& rng, const std::string& p) { return Diverge(rng, p + p.substr(0, 7) + p, 9); }, false},
        {"N in probe and target", [](std::mt19937& rng, int L) { return RandomBases(rng, L, "ACGTACGTN"); },
         [](std::mt19937& rng, const std::string& p) {
             std::string str = RandomBases(rng, 20, "ACGTN") + Diverge(rng, p, 4) + RandomBases(rng, 20);
             // Four random positions are forced to N on top of the Ns already drawn.
             for (int k = 0; k < 4; ++k) str[rng() % str.size()] = 'N';
             return str;
         },
         false},
        {"first probe base against column 0", random,
         [random](std::mt19937& rng, const std::string& p) {
             return Diverge(rng, p.substr(1 + rng() % 6), 3) + random(rng, 20);
         },
         false},
        {"target shorter than the probe", random,
         [](std::mt19937& rng, const std::string& p) { return Diverge(rng, p.substr(5, p.size() / 2), 2); }, false},
        {"50 paths", [](std::mt19937&, int L) { return std::string(L, 'A'); },
         [random](std::mt19937& rng, const std::string& p) {
             return random(rng, 10) + p.substr(0, p.size() / 3) + "CG" + random(rng, 10);
         },
         true},
    };
    std::mt19937 rng(2026);
    // One aligner, evaluator and duplex serve every trial, so none may keep state from an earlier,
    // longer case.
    Aligner aligner;
    TracingEvaluator evaluator;
    CodedDuplex duplex;
    for (const TracedCase& c : cases)
        for (int L : {50, 70, 128})
            for (int trial = 0; trial < 12; ++trial) {
                SCOPED_TRACE(std::string(c.name) + ", L = " + std::to_string(L) + ", trial " + std::to_string(trial));
                const std::string strProbe = c.probe(rng, L);
                const std::vector<std::uint8_t> probe = Encode(strProbe);
                const std::vector<std::uint8_t> target = Encode(c.target(rng, strProbe));
                const int n = static_cast<int>(target.size());
                aligner.AlignProbe(probe.data(), L, target.data(), n);
                testing::RecordingMessages tracedMessages, plainMessages;
                // The traced evaluation runs directly after AlignProbe, before the test itself
                // reads TracePaths.
                const AlignmentEnergy traced =
                    evaluator.Evaluate(probe.data(), L, target.data(), n, aligner, tracedMessages);
                const std::vector<AlignmentPath>& sPaths = aligner.TracePaths();
                if (c.bFullPaths) {
                    EXPECT_EQ(sPaths.size(), 50u);
                }
                ASSERT_EQ(evaluator.Paths(), sPaths.size());
                for (std::size_t k = 0; k < sPaths.size(); ++k) {
                    duplex.ReadPath(probe.data(), target.data(), sPaths[k]);
                    // Comparing bit patterns catches differences in rounding or zero sign that ==
                    // would miss. It also accepts identical not-a-number deviations, which ==
                    // would reject.
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(evaluator.Energy(k)),
                              std::bit_cast<std::uint32_t>(duplex.Energy()));
                    EXPECT_EQ(evaluator.Mismatches(k), duplex.Mismatches());
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(evaluator.DeviationSum(k)),
                              std::bit_cast<std::uint64_t>(duplex.DeviationSum()));
                }
                // The plain evaluation over the same paths must give the same totals and the same
                // messages, in the same order.
                const AlignmentEnergy plain =
                    EvaluateAlignment(probe.data(), L, target.data(), n, aligner, plainMessages);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(traced.dFreeEnergy),
                          std::bit_cast<std::uint64_t>(plain.dFreeEnergy));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(traced.dDeviation),
                          std::bit_cast<std::uint64_t>(plain.dDeviation));
                EXPECT_EQ(tracedMessages.vMessages, plainMessages.vMessages);
            }
}

// Another probe than the aligned one is evaluated from the kept paths, so that the messages
// name each path's rows in the same order.
TEST_F(EvaluateFixture, TracedEvaluationReportsAsTheKeptPaths) {
    // The target is 14 bases long. The probe ACCTTGCTAC differs from the aligned one, so its
    // mismatch counts disagree with the path scores and both evaluators must emit messages.
    Evaluate("ACGTTGCAAC", "GGACGTAGCAACGG");
    const std::vector<std::uint8_t> other = Encode("ACCTTGCTAC");
    testing::RecordingMessages traced;
    TracingEvaluator evaluator;
    const AlignmentEnergy tracedEnergy = evaluator.Evaluate(other.data(), 10, target.data(), 14, aligner, traced);
    const AlignmentEnergy plainEnergy = EvaluateAlignment(other.data(), 10, target.data(), 14, aligner, sink);
    ASSERT_FALSE(sink.vMessages.empty());
    EXPECT_EQ(traced.vMessages, sink.vMessages);
    EXPECT_EQ(tracedEnergy.dFreeEnergy, plainEnergy.dFreeEnergy);
    EXPECT_EQ(tracedEnergy.dDeviation, plainEnergy.dDeviation);
}

}  // namespace
}  // namespace kestrel
