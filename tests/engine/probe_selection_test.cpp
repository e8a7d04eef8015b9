#include "engine/probe_selection.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <random>
#include <string>

#include "engine/internal/screening_kernel.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"

namespace kestrel {
namespace {

using testing::MakeGene;
using testing::RandomBases;
using testing::RecordingObserver;

struct TmProbe {
    int iGene;
    int iStart;
    double dTm;
    bool bSelected = true;
};

std::vector<ProbeRecord> MakeTmRecords(const std::vector<TmProbe>& vProbes) {
    std::vector<ProbeRecord> vRecords;
    for (const TmProbe& p : vProbes) {
        ProbeRecord r;
        r.iGene = p.iGene;
        r.iStart = p.iStart;
        r.dTm = p.dTm;
        r.bSelected = p.bSelected;
        vRecords.push_back(r);
    }
    return vRecords;
}

TEST(SelectBestTmWindow, KeepsTheWindowServingMostGenesThenMostCells) {
    struct Case {
        const char* szName;
        double dTmRange;
        std::vector<TmProbe> vProbes;
        std::vector<int> vbExpectSelected;
        std::vector<int> vExpectFlags;  // genes were flagged 1, 0, 1 before the step
        bool bChanged;
        double dExpectFrom;  // the window kept: dExpectFrom .. dExpectFrom + dTmRange
    } cases[] = {
        // 70 (70, 71, 79) is best with cells 0; 71 (71, 79) replaces it with 2 cells; 79 (79, 85) ties.
        {"WorkedExample", 10.0, {{0, 0, 70}, {0, 40, 71}, {1, 0, 79}, {2, 0, 85}}, {0, 1, 1, 0}, {1, 1, 0}, true, 71},
        {"AllWithinRange", 10.0, {{0, 0, 70}, {2, 0, 80}}, {1, 1}, {1, 0, 1}, false, 70},
        {"DeselectedRecordsDoNotCount",
         10.0,
         {{0, 0, 70}, {2, 0, 80}, {1, 0, 95, false}},
         {1, 1, 0},
         {1, 0, 1},
         false,
         70},
        // One gene throughout: 50 is best unmeasured, 60 (three probes, one cell) replaces it,
        // 70 (two probes, two cells) replaces that.
        {"CellsNotProbes",
         5.0,
         {{0, 100, 50}, {0, 0, 60}, {0, 2, 60}, {0, 4, 60}, {0, 8, 70}, {0, 16, 70}},
         {0, 0, 0, 0, 1, 1},
         {1, 0, 0},
         true,
         70},
        // The window from 60 reaches 70 exactly and serves two genes; the one from 70 serves one.
        {"UpperBoundInWindow", 10.0, {{0, 0, 60}, {1, 0, 70}, {1, 40, 75}}, {1, 1, 0}, {1, 1, 0}, true, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<Gene> vGenes{MakeGene(std::string(200, 'A')), MakeGene(std::string(100, 'A')),
                                 MakeGene(std::string(100, 'A'))};
        std::vector<std::uint8_t> vbyProbeFlags{1, 0, 1};
        std::vector<ProbeRecord> vRecords = MakeTmRecords(c.vProbes);
        RecordingObserver observer;
        const TmInterval window = SelectBestTmWindow(vRecords, vGenes, vbyProbeFlags, c.dTmRange, observer);
        EXPECT_EQ(window.dFrom, c.dExpectFrom);
        EXPECT_EQ(window.dTo, c.dExpectFrom + c.dTmRange);
        for (std::size_t i = 0; i < vRecords.size(); ++i) EXPECT_EQ(vRecords[i].bSelected, c.vbExpectSelected[i]) << i;
        for (int g = 0; g < 3; ++g) EXPECT_EQ(vbyProbeFlags[g], c.vExpectFlags[g]) << g;
        const std::vector<std::string> vExpectTrace =
            c.bChanged ? std::vector<std::string>{"Tm1", "Tm5"} : std::vector<std::string>{"Tm1"};
        EXPECT_EQ(observer.vTrace, vExpectTrace);
    }
}

// Marks spilled to the temporary file in sorted runs read back as the marks held in memory: in Tm
// order, none lost or repeated, and the same Tm window, whatever the runs' size. Tm values on a
// coarse grid make many equal ones, whose groups a window must take whole.
TEST(BestTmWindow, MarksSpilledInRunsGiveTheWindowOfMarksInMemory) {
    std::mt19937 random(20261213);
    std::vector<Gene> vGenes;
    for (int g = 0; g < 40; ++g) vGenes.push_back(MakeGene(std::string(200 + g, 'A')));
    std::vector<ProbeRecord> vRecords;
    for (int i = 0; i < 3000; ++i)
        vRecords.push_back(MakeTmRecords({{static_cast<int>(random() % 40), static_cast<int>(random() % 150),
                                           60.0 + static_cast<int>(random() % 400) * 0.05, random() % 5 != 0}})
                               .front());
    const auto sortedTms = [](TmMarks& marks) {
        std::vector<double> vTms;
        for (TmMarks::Cursor c = marks.Sorted(); !c.AtEnd(); c.Next()) vTms.push_back((*c).dTm);
        return vTms;
    };
    TmMarks held;
    held.Add(vRecords);
    std::vector<double> vExpect;
    for (const ProbeRecord& r : vRecords)
        if (r.bSelected) vExpect.push_back(r.dTm);
    std::sort(vExpect.begin(), vExpect.end());
    ASSERT_EQ(sortedTms(held), vExpect);
    for (double dTmRange : {0.0, 0.5, 3.0, 25.0}) {
        RecordingObserver observer;
        const TmStep expect = BestTmWindow(held, vGenes, dTmRange, observer);
        for (std::size_t nInMemory : {1, 7, 500, 4097}) {
            SCOPED_TRACE(::testing::Message() << "range " << dTmRange << ", runs of " << nInMemory);
            TmMarks spilled(nInMemory);
            for (std::size_t i = 0; i < vRecords.size(); i += 100)
                spilled.Add(std::span(vRecords).subspan(i, std::min<std::size_t>(100, vRecords.size() - i)));
            EXPECT_EQ(sortedTms(spilled), vExpect);
            const TmStep step = BestTmWindow(spilled, vGenes, dTmRange, observer);
            EXPECT_EQ(spilled.Failure(), std::nullopt);
            EXPECT_EQ(step.rule, expect.rule);
            EXPECT_EQ(step.window.dFrom, expect.window.dFrom);
        }
    }
}

// A temporary file that cannot take the marks is told, not passed over: the marks are then
// incomplete. Run in a child, as a file-size limit holds for the whole process.
TEST(BestTmWindow, MarksTheTemporaryFileCannotTakeAreAFailure) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<ProbeRecord> vRecords;
        for (int i = 0; i < 2000; ++i) vRecords.push_back(MakeTmRecords({{0, i % 100, 60.0 + i % 30}}).front());
        TmMarks marks(8);
        marks.Add(vRecords);
        RecordingObserver observer;
        BestTmWindow(marks, {MakeGene(std::string(200, 'A'))}, 5.0, observer);
        std::_Exit(marks.Failure() == "cannot write the temporary file of the Tm marks: File too large" ? 0 : 1);
    }
    int iStatus = 0;
    ::waitpid(pid, &iStatus, 0);
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << "status " << iStatus;
}

// Gene 0 keeps the probes at the bounds; gene 1 loses its only probe, gene 2 has a deselected
// one inside the range, gene 3 none: only gene 0 keeps its flag.
TEST(FilterTmRange, KeepsTheBoundsThemselvesAndFlagsTheGenesThatKeepAProbe) {
    std::vector<ProbeRecord> vRecords =
        MakeTmRecords({{0, 0, 84.99}, {0, 1, 85.0}, {0, 2, 95.0}, {0, 3, 95.01}, {1, 0, 96.0}, {2, 4, 90, false}});
    std::vector<std::uint8_t> vbyProbeFlags = {1, 1, 1, 0};
    FilterTmRange(vRecords, vbyProbeFlags, 85.0, 95.0);
    const int aExpect[] = {0, 1, 1, 0, 0, 0};
    for (std::size_t i = 0; i < vRecords.size(); ++i) EXPECT_EQ(vRecords[i].bSelected, aExpect[i]) << i;
    EXPECT_EQ(vbyProbeFlags, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST(ScoreCurve, PassesThroughTheLevelsEitherWayRound) {
    const DesignParameters params;
    struct Case {
        double F, G, B, x, dExpect;
    } cases[] = {
        {85, 65, 40, 85, 0.5}, {85, 65, 40, 65, 0.8},           {85, 65, 40, 40, 1.0},  {85, 65, 40, 90, 0.5},
        {85, 65, 40, 30, 1.0}, {85, 65, 40, 75, 0.65},          {85, 65, 40, 50, 0.92}, {-30, 0, 30, -30, 0.5},
        {-30, 0, 30, 0, 0.8},  {-30, 0, 30, 30, 1.0},           {-30, 0, 30, -40, 0.5}, {-30, 0, 30, -15, 0.65},
        {-30, 0, 30, 15, 0.9}, {8, 50, 100, 2147483647.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.F << " " << c.G << " " << c.B << " x " << c.x);
        EXPECT_NEAR(ScoreCurve(c.F, c.G, c.B, c.x, params), c.dExpect, 1e-12);
    }
    EXPECT_EQ(ScoreCurve(85, 65, 40, 65, params), params.dScoreGood);
    EXPECT_EQ(ScoreCurve(85, 65, 40, 85, params), params.dScoreFair);
}

// A target of random bases with, at 200 and 300, copies of the window at 100 carrying 7 and 8
// substitutions, so that they lie 7 and 8 edits from it.
class TargetSelection : public ::testing::Test {
protected:
    TargetSelection() {
        std::mt19937 rng(7);
        std::string str = RandomBases(rng, 400);
        for (int iCopy : {200, 300}) {
            str.replace(iCopy, 50, str.substr(100, 50));
            const int iEdits = iCopy == 200 ? 7 : 8;
            for (int k = 0; k < iEdits; ++k) {
                char& c = str[iCopy + 3 + 6 * k];
                c = c == 'A' ? 'C' : 'A';
            }
        }
        gene = MakeGene(str);
        params.bCombinedScore = false;
        params.iSortOrder = 0;
    }

    int Distance(int iProbe, int iPicked) const {
        return ScreeningProbe(gene.vSeq.data() + iProbe, 50).Distance(gene.vSeq.data() + iPicked, 50);
    }

    // Records ranked by their order in the list (falling iMisMatch); returns the selected starts.
    std::vector<int> Select(const std::vector<std::pair<int, bool>>& vStarts) {
        vRecords.clear();
        for (const auto& [iStart, bSelected] : vStarts) {
            ProbeRecord r;
            r.iStart = iStart;
            r.iMisMatch = 40 - static_cast<int>(vRecords.size());
            r.bSelected = bSelected;
            vRecords.push_back(r);
        }
        SelectTargetProbes(vRecords, 0, static_cast<int>(vRecords.size()), gene, params, 8.0);
        std::vector<int> vSelected;
        for (const ProbeRecord& r : vRecords)
            if (r.bSelected) vSelected.push_back(r.iStart);
        return vSelected;
    }

    Gene gene;
    DesignParameters params;
    std::vector<ProbeRecord> vRecords;
};

TEST_F(TargetSelection, GreedyPickKeepsProbesApartInPositionAndSequence) {
    ASSERT_EQ(Distance(200, 100), 7);
    ASSERT_EQ(Distance(300, 100), 8);
    ASSERT_EQ(Distance(108, 100), 8);
    struct Case {
        const char* szName;
        std::vector<std::pair<int, bool>> vStarts;
        int iMaxProbes;
        std::vector<int> vExpect;
    } cases[] = {
        // 92 and 107 lie in the window of 100; 92 would pass an alignment, so it must be skipped.
        {"WindowThenEdits", {{100, true}, {92, true}, {107, true}, {200, true}, {300, true}}, 20, {100, 300}},
        // The exclusion window of the pick at 108 reaches back to 100 without demoting it.
        {"PickEightBasesRight", {{100, true}, {108, true}}, 20, {100, 108}},
        {"OnePerTarget", {{100, true}, {300, true}}, 1, {100}},
        {"OnePerTargetSkipsDeselected", {{300, false}, {100, true}}, 1, {100}},
        {"DeselectedNeitherPicksNorBlocks", {{100, false}, {104, true}}, 20, {104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        params.iMaxProbesPerTarget = c.iMaxProbes;
        EXPECT_EQ(Select(c.vStarts), c.vExpect);
    }
}

TEST_F(TargetSelection, SortOrdersRankByTheirKeysInTurn) {
    // (iMisMatch, dFreeEnergy, iContigMatch) of records starting at 0, 1, 2, 3.
    const struct {
        int iMisMatch;
        double dFreeEnergy;
        int iContigMatch;
    } keys[] = {{9, -10, 12}, {9, -5, 13}, {8, -5, 11}, {10, -20, 11}};
    const std::vector<int> vExpect[] = {{3, 1, 0, 2}, {3, 0, 1, 2}, {2, 1, 0, 3}, {1, 2, 0, 3},
                                        {3, 2, 0, 1}, {2, 3, 0, 1}, {0, 1, 2, 3}};
    for (int iOrder = 0; iOrder <= 6; ++iOrder) {
        SCOPED_TRACE(iOrder);
        params.iSortOrder = iOrder;
        vRecords.clear();
        for (int i = 0; i < 4; ++i) {
            ProbeRecord r;
            r.iStart = i;
            r.iMisMatch = keys[i].iMisMatch;
            r.dFreeEnergy = keys[i].dFreeEnergy;
            r.iContigMatch = keys[i].iContigMatch;
            vRecords.push_back(r);
        }
        SelectTargetProbes(vRecords, 0, 4, gene, params, 8.0);
        std::vector<int> vOrder;
        for (const ProbeRecord& r : vRecords) vOrder.push_back(r.iStart);
        EXPECT_EQ(vOrder, vExpect[iOrder]);
    }
}

TEST_F(TargetSelection, CombinedScoreWorkedExample) {
    params.bCombinedScore = true;
    ProbeRecord r;
    r.iStart = 10;
    r.iMisMatch = 10;
    r.iContigMatch = 11;
    r.dFreeEnergy = -15.0;
    for (bool bAverage : {true, false}) {
        SCOPED_TRACE(bAverage);
        params.bScoreAverage = bAverage;
        vRecords = {r};
        SelectTargetProbes(vRecords, 0, 1, gene, params, 8.0);
        EXPECT_NEAR(vRecords[0].dCombinedScore, bAverage ? (0.9 + 0.575 + 0.65) / 3 : 0.575, 1e-12);
        EXPECT_NEAR(vRecords[0].dScore, bAverage ? 0.78125 : 0.575, 1e-12);
        EXPECT_EQ(vRecords[0].iNeighbourDistance, INT_MAX);
        EXPECT_EQ(vRecords[0].bSelected, 1);
    }
}

TEST_F(TargetSelection, EqualScoresKeepTheirSearchOrder) {
    params.bCombinedScore = true;
    params.iMaxProbesPerTarget = 1000;
    vRecords.clear();
    for (int s = 0; s < 340; s += 10) {
        ProbeRecord r;
        r.iStart = s;
        r.iMisMatch = s == 170 ? 20 : 10;  // one better record, ranked first
        vRecords.push_back(r);
    }
    SelectTargetProbes(vRecords, 0, static_cast<int>(vRecords.size()), gene, params, 8.0);
    EXPECT_EQ(vRecords[0].iStart, 170);
    for (std::size_t i = 2; i < vRecords.size(); ++i) EXPECT_LT(vRecords[i - 1].iStart, vRecords[i].iStart) << i;
}

// Random rankings of the windows of a gene built from mutated copies of one unit, so that many
// windows lie close in sequence: under each limit the selection keeps exactly the first picks of
// the full greedy pick (run with a limit it never reaches), in the same ranked order, and counts
// every other selected record as too close before the limit's last pick and over the limit after.
TEST(TargetSelectionLimit, StoppingAtTheLimitKeepsTheFullGreedyPicks) {
    std::mt19937 rng(23);
    const std::string strUnit = RandomBases(rng, 180);
    std::string str;
    for (int k = 0; k < 12; ++k) {
        std::string strCopy = strUnit;
        for (int e = 0; e < 2 * k; ++e) strCopy[rng() % strCopy.size()] = "ACGT"[rng() % 4];
        str += strCopy;
    }
    const Gene gene = MakeGene(str);
    const int L = 50;
    for (int iRound = 0; iRound < 40; ++iRound) {
        SCOPED_TRACE(iRound);
        DesignParameters params;
        params.iProbeLength = L;
        params.bCombinedScore = iRound % 3 == 0;
        params.iSortOrder = iRound % 6;
        const double dMinProbeDistance = std::array<double, 4>{0.0, 3.0, 8.0, 20.0}[iRound % 4];
        std::vector<ProbeRecord> vRecords;
        for (int s = 0; s + L < static_cast<int>(str.size()); s += 1 + static_cast<int>(rng() % 4)) {
            ProbeRecord r;
            r.iStart = s;
            r.iMisMatch = 8 + static_cast<int>(rng() % 5);
            r.dFreeEnergy = -static_cast<double>(rng() % 4);
            r.iContigMatch = static_cast<int>(rng() % 3) * 5;
            r.bSelected = rng() % 8 != 0;
            vRecords.push_back(r);
        }
        std::vector<bool> vbWasSelected(str.size());
        for (const ProbeRecord& r : vRecords) vbWasSelected[r.iStart] = r.bSelected;
        const int nSelected = static_cast<int>(std::count(vbWasSelected.begin(), vbWasSelected.end(), true));
        std::vector<ProbeRecord> vFull = vRecords;
        params.iMaxProbesPerTarget = INT_MAX;
        SelectTargetProbes(vFull, 0, static_cast<int>(vFull.size()), gene, params, dMinProbeDistance);
        for (const int iLimit : {1, 3, 20, 200}) {
            SCOPED_TRACE(iLimit);
            std::vector<ProbeRecord> vLimited = vRecords;
            params.iMaxProbesPerTarget = iLimit;
            const SelectionCounts counts =
                SelectTargetProbes(vLimited, 0, static_cast<int>(vLimited.size()), gene, params, dMinProbeDistance);
            int nKept = 0;
            int iLastKept = -1;
            for (std::size_t i = 0; i < vFull.size(); ++i) {
                ASSERT_EQ(vLimited[i].iStart, vFull[i].iStart) << i;
                const bool bKept = vFull[i].bSelected && nKept < iLimit;
                EXPECT_EQ(vLimited[i].bSelected, bKept) << i;
                if (bKept) iLastKept = static_cast<int>(i);
                nKept += bKept;
            }
            int nOverLimit = 0;
            if (nKept == iLimit)
                for (std::size_t i = iLastKept + 1; i < vFull.size(); ++i) nOverLimit += vbWasSelected[vFull[i].iStart];
            EXPECT_EQ(counts.iOverLimit, nOverLimit);
            EXPECT_EQ(counts.iTooClose + counts.iOverLimit + nKept, nSelected);
        }
    }
}

}  // namespace
}  // namespace kestrel
