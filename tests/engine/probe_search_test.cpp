#include "engine/probe_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/aligner.h"
#include "engine/free_energy.h"
#include "engine/screening_kernel.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"

namespace kestrel {
namespace {

using testing::MakeGenes;
using testing::RandomBases;
using testing::RecordingMessages;
using testing::RecordingObserver;

// The window of 50 bases at iFrom of a sequence with a substitution every 6 bases from its
// fourth base on, iEdits of them: no 16-base stretch stays shared.
std::string MutatedCopy(const std::string& str, int iFrom, int iEdits) {
    std::string strCopy = str.substr(iFrom, 50);
    for (int k = 0; k < iEdits; ++k) {
        char& c = strCopy[3 + 6 * k];
        c = c == 'A' ? 'C' : 'A';
    }
    return strCopy;
}

class ProbeSearch : public ::testing::Test {
protected:
    std::vector<ProbeRecord> Run(int iThreads = 1) {
        const DerivedValues derived = DeriveValues(params, static_cast<int>(vGenes.size()));
        index.Build(vGenes);
        observer = {};
        return SearchUniqueProbes(vGenes, index, params, derived, observer, messages, iThreads);
    }

    const ProbeRecord* Find(const std::vector<ProbeRecord>& vRecords, int g, int s) const {
        for (const ProbeRecord& r : vRecords)
            if (r.iGene == g && r.iStart == s) return &r;
        return nullptr;
    }

    std::mt19937 rng{11};
    DesignParameters params;
    std::vector<Gene> vGenes;
    WordIndex index;
    RecordingObserver observer;
    RecordingMessages messages;
};

TEST(FirstCandidateStart, FollowsTheThreePrimeLimit) {
    struct Case {
        bool bByPercent;
        int iWithin;
        int t;
        int iExpect;
    } cases[] = {
        {false, 100, 1000, 899}, {false, 100, 80, 0}, {false, 100, 100, 0}, {false, 100, 101, 0},
        {true, 100, 1000, 0},    {true, 30, 1000, 700}, {true, 1, 999, 989}, {true, 150, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bByPercent << " " << c.iWithin << " " << c.t);
        DesignParameters params;
        params.b3PrimeByPercent = c.bByPercent;
        (c.bByPercent ? params.iWithin3PrimePercent : params.iWithin3PrimeNt) = c.iWithin;
        EXPECT_EQ(FirstCandidateStart(c.t, params), c.iExpect);
    }
}

TEST_F(ProbeSearch, DistanceScreenRejectsBelowTheMinimumMismatches) {
    const std::string strTarget = RandomBases(rng, 300);
    vGenes = MakeGenes({strTarget, RandomBases(rng, 60) + MutatedCopy(strTarget, 100, 8) + RandomBases(rng, 60),
                        RandomBases(rng, 60) + MutatedCopy(strTarget, 200, 7) + RandomBases(rng, 60)});
    const std::vector<ProbeRecord> vRecords = Run();
    ASSERT_FALSE(vRecords.empty());
    const ProbeRecord* pEight = Find(vRecords, 0, 100);
    ASSERT_NE(pEight, nullptr);
    EXPECT_EQ(pEight->iMisMatch, 8);
    EXPECT_EQ(pEight->iScreenScore, 8);
    EXPECT_EQ(pEight->iHitGene, 1);
    EXPECT_EQ(pEight->iHitPos, -1);
    EXPECT_EQ(Find(vRecords, 0, 200), nullptr);
    for (const ProbeRecord& r : vRecords) EXPECT_GE(r.iMisMatch, 8);
    EXPECT_TRUE(messages.vMessages.empty());
}

TEST_F(ProbeSearch, EqualDistancesGoToTheLowerGeneAndItsFreeEnergy) {
    // The target stands between two genes that both hold its window at 100 with 8 substitutions,
    // at different places, so the free energies against them differ.
    const std::string strTarget = RandomBases(rng, 300);
    std::string strOther = strTarget.substr(100, 50);
    for (int k = 0; k < 8; ++k) strOther[5 + 5 * k] = strOther[5 + 5 * k] == 'G' ? 'T' : 'G';
    vGenes = MakeGenes({RandomBases(rng, 40) + MutatedCopy(strTarget, 100, 8) + RandomBases(rng, 40), strTarget,
                        RandomBases(rng, 40) + strOther + RandomBases(rng, 40)});
    const std::uint8_t* pProbe = vGenes[1].vSeq.data() + 100;
    ASSERT_EQ(AlignmentDistance(pProbe, 50, vGenes[0].vSeq.data(), static_cast<int>(vGenes[0].vSeq.size())), 8);
    ASSERT_EQ(AlignmentDistance(pProbe, 50, vGenes[2].vSeq.data(), static_cast<int>(vGenes[2].vSeq.size())), 8);

    std::vector<double> vEnergy;
    for (int h : {0, 2}) {
        Aligner aligner;
        aligner.AlignProbe(pProbe, 50, vGenes[h].vSeq.data(), static_cast<int>(vGenes[h].vSeq.size()));
        vEnergy.push_back(
            EvaluateAlignment(pProbe, 50, vGenes[h].vSeq.data(), static_cast<int>(vGenes[h].vSeq.size()), aligner, messages)
                .dFreeEnergy);
    }
    ASSERT_NE(vEnergy[0], vEnergy[1]);

    params.bAllSequences = false;
    params.iSeqFrom = 2;
    params.iSeqTo = 2;
    const std::vector<ProbeRecord> vRecords = Run();
    const ProbeRecord* pRecord = Find(vRecords, 1, 100);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->iHitGene, 0);
    EXPECT_EQ(pRecord->dFreeEnergy, vEnergy[0]);
}

TEST_F(ProbeSearch, FreeEnergyEqualToTheBoundPasses) {
    const std::string strTarget = RandomBases(rng, 200);
    vGenes = MakeGenes({strTarget, RandomBases(rng, 60) + MutatedCopy(strTarget, 100, 8) + RandomBases(rng, 60)});
    const ProbeRecord* pFirst = Find(Run(), 0, 100);
    ASSERT_NE(pFirst, nullptr);
    const double dEnergy = pFirst->dFreeEnergy;
    params.dMinFreeEnergy = dEnergy;
    EXPECT_NE(Find(Run(), 0, 100), nullptr);
    params.dMinFreeEnergy = std::nextafter(dEnergy, 0.0);
    const std::vector<ProbeRecord> vRecords = Run();
    EXPECT_EQ(Find(vRecords, 0, 100), nullptr);
    for (const ProbeRecord& r : vRecords) EXPECT_GE(r.dFreeEnergy, params.dMinFreeEnergy);
}

TEST_F(ProbeSearch, WithoutAnAlignableNonTargetEveryMaskedCandidateIsARecord) {
    const std::string strTarget = RandomBases(rng, 1000);
    for (const std::vector<std::string>& vLetters : {std::vector<std::string>{strTarget}, {strTarget, ""}}) {
        SCOPED_TRACE(vLetters.size());
        vGenes = MakeGenes(vLetters);
        params.b3PrimeByPercent = false;
        params.iWithin3PrimeNt = 100;
        const std::vector<ProbeRecord> vRecords = Run();
        std::vector<int> vExpectStarts;
        for (int s = 899; s <= 949; ++s)
            if (vGenes[0].vbFilterPass[s]) vExpectStarts.push_back(s);
        ASSERT_FALSE(vExpectStarts.empty());
        std::vector<int> vStarts;
        for (const ProbeRecord& r : vRecords) {
            vStarts.push_back(r.iStart);
            EXPECT_EQ(r.iGene, 0);
            EXPECT_EQ(r.iHitGene, vLetters.size() == 1 ? -1 : 1);
            EXPECT_EQ(r.iMisMatch, 50);
            EXPECT_EQ(r.iScreenScore, 50);
            EXPECT_EQ(r.dFreeEnergy, 0.0);
            EXPECT_EQ(r.iAvgDev, 0);
            EXPECT_EQ(r.iContigMatch, 0);
            EXPECT_EQ(r.bSelected, 1);
            EXPECT_GT(r.dTm, 0.0);
        }
        EXPECT_EQ(vStarts, vExpectStarts);
        EXPECT_EQ(vGenes[0].byProbeFlags, 1);
    }
}

TEST_F(ProbeSearch, ShortGenesAndTheRangeStillReportProgress) {
    // Genes of 49 and exactly 50 bases have no candidate; gene 0 lies outside the range.
    vGenes = MakeGenes({RandomBases(rng, 200), RandomBases(rng, 49), RandomBases(rng, 50), RandomBases(rng, 200)});
    params.bAllSequences = false;
    params.iSeqFrom = 2;
    params.iSeqTo = 9;
    const std::vector<ProbeRecord> vRecords = Run();
    EXPECT_EQ(observer.vProgress, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(observer.vTrace, (std::vector<std::string>{"G1=1", "G1=2", "G1=3"}));
    ASSERT_FALSE(vRecords.empty());
    for (const ProbeRecord& r : vRecords) EXPECT_EQ(r.iGene, 3);
    EXPECT_EQ(vGenes[0].byProbeFlags, 0);
    EXPECT_EQ(vGenes[1].byProbeFlags, 0);
    EXPECT_EQ(vGenes[2].byProbeFlags, 0);
    EXPECT_EQ(vGenes[3].byProbeFlags, 1);
}

bool SameRecord(const ProbeRecord& a, const ProbeRecord& b) {
    return a.iScreenScore == b.iScreenScore && a.iHitPos == b.iHitPos && a.iHitGene == b.iHitGene &&
           a.iStart == b.iStart && a.iGene == b.iGene && a.iMisMatch == b.iMisMatch &&
           a.dFreeEnergy == b.dFreeEnergy && a.iContigMatch == b.iContigMatch && a.iAvgDev == b.iAvgDev &&
           a.bSelected == b.bSelected && a.dTm == b.dTm;
}

TEST_F(ProbeSearch, ThreadCountChangesNothing) {
    // Genes cut from one pool with scattered substitutions: some windows are close to other
    // genes, some share long stretches, most are free.
    const std::string strPool = RandomBases(rng, 600);
    std::vector<std::string> vLetters;
    for (int g = 0; g < 7; ++g) {
        std::string str = strPool.substr(40 * g, 240 + 10 * g);
        for (std::size_t i = g; i < str.size(); i += 9 + g) str[i] = str[i] == 'T' ? 'G' : 'T';
        vLetters.push_back(str);
    }
    vLetters.push_back(RandomBases(rng, 300));
    vGenes = MakeGenes(vLetters);
    params.iProbeLength = 40;
    const std::vector<ProbeRecord> vSingle = Run(1);
    const RecordingObserver single = observer;
    for (std::size_t i = 1; i < vSingle.size(); ++i)
        EXPECT_TRUE(vSingle[i - 1].iGene < vSingle[i].iGene ||
                    (vSingle[i - 1].iGene == vSingle[i].iGene && vSingle[i - 1].iStart < vSingle[i].iStart));
    ASSERT_GT(vSingle.size(), 100u);
    for (int iThreads : {2, 3, 0}) {
        SCOPED_TRACE(iThreads);
        const std::vector<ProbeRecord> vMany = Run(iThreads);
        ASSERT_EQ(vMany.size(), vSingle.size());
        for (std::size_t i = 0; i < vMany.size(); ++i) EXPECT_TRUE(SameRecord(vMany[i], vSingle[i])) << i;
        EXPECT_EQ(observer.vProgress, single.vProgress);
        EXPECT_EQ(observer.vTrace, single.vTrace);
    }
}

}  // namespace
}  // namespace kestrel
