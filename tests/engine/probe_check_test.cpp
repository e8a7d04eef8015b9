/*
 * Tests CheckProbes, which takes given probe sequences, finds the genes that hold each one as its
 * targets and screens it against the rest. The fixture's Check builds NonTargets from vGenes,
 * vGroupOf and bBothStrands and rebuilds the index on every call, so a test may change those
 * fields between calls. One test feeds the windows of probes found by SearchUniqueProbes back in
 * and expects the same values on every available SIMD path and thread count. The others pin
 * targets, closest non-target, aligned pair counts and which cut-off decides the verdict.
 */
#include "engine/probe_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/probe_search.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"

namespace kestrel {
namespace {

using testing::Encode;
using testing::MakeGenes;
using testing::RandomBases;
using testing::RecordingMessages;
using testing::RecordingObserver;

class ProbeCheck : public ::testing::Test {
protected:
    // Each probe gets empty name fields and its codes; the tests read vChecked at the same index
    // as the probe in vCodes.
    CheckResult Check(const std::vector<std::vector<std::uint8_t>>& vCodes, int iThreads = 1,
                      SimdPath path = DefaultSimdPath()) {
        std::vector<GivenProbe> vProbes;
        for (const std::vector<std::uint8_t>& vSeq : vCodes) vProbes.push_back({"", "", vSeq});
        const NonTargets sequences(vGenes, vGroupOf, bBothStrands);
        index.Build(sequences);
        return CheckProbes(sequences, index, vProbes, params, observer, messages, iThreads, path);
    }

    // Copies L codes from start s of gene g; the caller keeps s + L within the gene.
    std::vector<std::uint8_t> Window(int g, int s, int L) const {
        return {vGenes[g].vSeq.begin() + s, vGenes[g].vSeq.begin() + s + L};
    }

    std::mt19937 rng{5};
    DesignParameters params;
    std::vector<Gene> vGenes;
    std::vector<int> vGroupOf;
    bool bBothStrands = false;
    WordIndex index;
    RecordingObserver observer;
    RecordingMessages messages;
};

TEST_F(ProbeCheck, WindowsOfADesignGiveItsRecordsOnEveryPathAndThreadCount) {
    // Probes of one and of two words; sequences alone, in groups of two, on both strands.
    vGenes = MakeGenes(testing::PooledGenes(rng, 700, 7, 300));
    params.dMaxSimilarity = 95.0;
    struct Grouping {
        std::vector<int> vGroupOf;
        bool bBothStrands;
    };
    const Grouping aGroupings[] = {
        {{}, false}, {{0, 0, 1, 1, 2, 2, 3}, false}, {{}, true}, {{0, 1, 1, 0, 2, 2, 2}, true}};
    for (const int L : {40, 90}) {
        for (const Grouping& grouping : aGroupings) {
            SCOPED_TRACE(::testing::Message() << "L " << L << ", groups " << grouping.vGroupOf.size() << ", strands "
                                              << grouping.bBothStrands);
            params.iProbeLength = L;
            vGroupOf = grouping.vGroupOf;
            bBothStrands = grouping.bBothStrands;
            const NonTargets sequences(vGenes, vGroupOf, bBothStrands);
            index.Build(sequences);
            const DerivedValues derived = DeriveValues(params, static_cast<int>(vGenes.size()));
            const std::vector<ProbeRecord> vRecords =
                SearchUniqueProbes(sequences, index, params, derived, observer, messages, 1).vProbes;
            ASSERT_GT(vRecords.size(), 20u);
            std::vector<std::vector<std::uint8_t>> vProbes;
            for (const ProbeRecord& r : vRecords) vProbes.push_back(Window(r.iGene, r.iStart, L));
            // The first path on one thread is the reference that the records and every other path
            // are compared with.
            const CheckResult first = Check(vProbes, 1, kSimdPaths[0]);
            for (std::size_t k = 0; k < vRecords.size(); ++k) {
                const ProbeRecord& r = vRecords[k];
                const CheckedProbe& c = first.vChecked[k];
                SCOPED_TRACE(k);
                // The record's own gene must be among the targets, since the probe is a window of
                // it; every screened value must then equal the one the search stored.
                EXPECT_TRUE(std::count(c.vTargets.begin(), c.vTargets.end(), r.iGene));
                EXPECT_EQ(c.iHitGene, r.iHitGene);
                EXPECT_EQ(c.byHitStrand, r.byHitStrand);
                EXPECT_EQ(c.iMisMatch, r.iMisMatch);
                EXPECT_EQ(c.dFreeEnergy, r.dFreeEnergy);
                EXPECT_EQ(c.iAvgDev, r.iAvgDev);
                EXPECT_EQ(c.iContigMatch, r.iContigMatch);
                EXPECT_EQ(c.dTm, r.dTm);
            }
            for (const SimdPath path : kSimdPaths) {
                if (!SimdPathAvailable(path)) continue;
                for (const int iThreads : {1, 3}) {
                    SCOPED_TRACE(SimdPathName(path));
                    const CheckResult other = Check(vProbes, iThreads, path);
                    // Path and thread count may change how work is split, but not the aligned
                    // columns or any mismatch count or free energy.
                    EXPECT_EQ(other.nAlignedColumns, first.nAlignedColumns);
                    for (std::size_t k = 0; k < vProbes.size(); ++k) {
                        EXPECT_EQ(other.vChecked[k].iMisMatch, first.vChecked[k].iMisMatch) << k;
                        EXPECT_EQ(other.vChecked[k].dFreeEnergy, first.vChecked[k].dFreeEnergy) << k;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(messages.vMessages.empty());
}

TEST_F(ProbeCheck, TargetsAreEveryGeneHoldingTheProbeAndTheRestAreNonTargets) {
    const std::string strShared = RandomBases(rng, 30);
    std::string strNear = strShared;
    // Each flip turns A into C and any other base into A, so strNear differs from strShared at
    // exactly two places.
    strNear[5] = strNear[5] == 'A' ? 'C' : 'A';
    strNear[20] = strNear[20] == 'A' ? 'C' : 'A';
    vGenes = MakeGenes({RandomBases(rng, 80) + strShared + RandomBases(rng, 40), RandomBases(rng, 200),
                        RandomBases(rng, 10) + strNear + RandomBases(rng, 60), strShared + RandomBases(rng, 9)});
    const std::string strShort = "ACGTTGCA";
    const std::vector<std::uint8_t> vShort = Encode(strShort);
    // Gene 1 gets the 8-base probe at 50.
    vGenes[1].vSeq.insert(vGenes[1].vSeq.begin() + 50, vShort.begin(), vShort.end());
    const std::vector<std::uint8_t> vMissing = Encode(RandomBases(rng, 30));
    const CheckResult result = Check({Encode(strShared), vMissing, Encode(strShort)});
    const CheckedProbe& shared = result.vChecked[0];
    EXPECT_EQ(shared.vTargets, (std::vector<int>{0, 3}));
    EXPECT_EQ(shared.iHitGene, 2);
    EXPECT_EQ(shared.iMisMatch, 2);
    EXPECT_EQ(shared.verdict, WindowStep::Similarity);  // 2 edits of 30 bases: 93% similar
    // Held by no gene: checked against all of them.
    const CheckedProbe& missing = result.vChecked[1];
    EXPECT_TRUE(missing.vTargets.empty());
    EXPECT_GE(missing.iHitGene, 0);
    EXPECT_GT(missing.iMisMatch, 0);
    // Too short for a word of the index: found by a plain search.
    EXPECT_EQ(result.vChecked[2].vTargets, std::vector<int>{1});
    // The shared probe meets genes 1 and 2, the missing one all four genes, and the short one the
    // three genes other than gene 1.
    EXPECT_EQ(result.nAlignedPairs, 2 + 4 + 3);
    // The near copy in a target's group is no non-target; on both strands each gene counts twice.
    vGroupOf = {0, 1, 0, 2};
    bBothStrands = true;
    const CheckResult grouped = Check({Encode(strShared)});
    EXPECT_EQ(grouped.vChecked[0].iHitGene, 1);
    EXPECT_EQ(grouped.nAlignedPairs, 2);
}

TEST_F(ProbeCheck, TheVerdictIsTheFirstCutOffFailed) {
    const std::string strFree = "GATCCTAGGACTTGCATGCAACGTTAGCCATGACTTAGCGGATCCTATGC";  // 50 bases
    const std::string strOther = RandomBases(rng, 400);
    vGenes = MakeGenes({strOther.substr(0, 100) + strFree + strOther.substr(100, 100), strOther.substr(200)});
    const std::string strGcPoor = "GTATTAATATCAACTAAATTGATAATATATCATTTGAATTTATTTATATT";  // 6 G+C of 50
    struct Case {
        const char* pszWhat;
        std::string strProbe;
        void (*adjust)(DesignParameters&);
        WindowStep verdict;
    };
    const Case aCases[] = {
        {"defaults", strFree, [](DesignParameters&) {}, WindowStep::Kept},
        {"GC below the minimum", strGcPoor, [](DesignParameters&) {}, WindowStep::GcContent},
        {"free energy bound", strFree, [](DesignParameters& p) { p.dMinFreeEnergy = 1000.0; }, WindowStep::FreeEnergy},
        {"fixed Tm range", strFree,
         [](DesignParameters& p) {
             p.bTmBestInRange = false;
             p.dTmFrom = 10.0;
             p.dTmTo = 20.0;
         },
         WindowStep::TmWindow},
        {"similarity", strFree, [](DesignParameters& p) { p.dMaxSimilarity = 1.0; }, WindowStep::Similarity},
        {"contig match", strOther.substr(180, 40), [](DesignParameters&) {}, WindowStep::ContigMatch},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        // Each case starts from default parameters, so one case's adjustment never reaches the
        // next.
        params = {};
        c.adjust(params);
        EXPECT_EQ(Check({Encode(c.strProbe)}).vChecked[0].verdict, c.verdict);
    }
}

}  // namespace
}  // namespace kestrel
