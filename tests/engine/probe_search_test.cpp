/*
 * Tests SearchUniqueProbes, which walks candidate windows of each gene, masks them by filters and
 * shared runs, screens the rest against the non-target genes by mismatch distance and aligns
 * survivors for free energy. The fixture's Run builds NonTargets and the index from vGenes,
 * vGroupOf and bBothStrands on every call and resets the observer, so tests change those fields
 * and params between runs. Several tests rebuild the expected records independently from
 * BuildFilterMask, ContigMask and ScreeningProbe distances, and compare the scalar, SIMD, bounded
 * and multithreaded searches with each other. Helpers make mutated or diverged copies of random
 * sequences so that distances land near the cut-off.
 */
#include "engine/probe_search.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>

#include "engine/internal/aligner.h"
#include "engine/internal/filters.h"
#include "engine/internal/free_energy.h"
#include "engine/internal/screening_kernel.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"

namespace kestrel {
namespace {

using testing::MakeGene;
using testing::MakeGenes;
using testing::RandomBases;
using testing::RecordingMessages;
using testing::RecordingObserver;
using testing::ReverseComplement;
using testing::SearchSteps;

// The window of 50 bases at iFrom of a sequence with a substitution every 6 bases from its
// fourth base on, iEdits of them: no 16-base stretch stays shared.
std::string MutatedCopy(const std::string& str, int iFrom, int iEdits) {
    // With 8 edits they fall at 3, 9, ..., 45, leaving runs of at most 5 unchanged bases; with 7
    // the last is at 39 and the tail keeps 10. The caller needs 50 bases from iFrom and at most 8
    // edits.
    std::string strCopy = str.substr(iFrom, 50);
    for (int k = 0; k < iEdits; ++k) {
        char& c = strCopy[3 + 6 * k];
        // Flipping A to C and any other base to A always changes the base, so each edit is one
        // mismatch.
        c = c == 'A' ? 'C' : 'A';
    }
    return strCopy;
}

class ProbeSearch : public ::testing::Test {
protected:
    // Derives values from params and the gene count, and returns only the probes of the search
    // result.
    std::vector<ProbeRecord> Run(int iThreads = 1, SimdPath path = DefaultSimdPath()) {
        const DerivedValues derived = DeriveValues(params, static_cast<int>(vGenes.size()));
        const NonTargets sequences(vGenes, vGroupOf, bBothStrands);
        index.Build(sequences);
        // Clears what earlier runs recorded, so each test reads only the latest run.
        observer = {};
        return SearchUniqueProbes(sequences, index, params, derived, observer, messages, iThreads, path).vProbes;
    }

    // Returns the record at start s of gene g, or nullptr when the search kept none there.
    const ProbeRecord* Find(const std::vector<ProbeRecord>& vRecords, int g, int s) const {
        for (const ProbeRecord& r : vRecords)
            if (r.iGene == g && r.iStart == s) return &r;
        return nullptr;
    }

    std::mt19937 rng{11};
    DesignParameters params;
    std::vector<Gene> vGenes;
    std::vector<int> vGroupOf;  // empty: each gene its own group
    bool bBothStrands = false;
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
        {false, 100, 1000, 899}, {false, 100, 80, 0},   {false, 100, 100, 0}, {false, 100, 101, 0},
        {true, 100, 1000, 0},    {true, 30, 1000, 700}, {true, 1, 999, 989},  {true, 150, 1000, 0},
    };
    // By bases, 1000 - 100 - 1 gives 899, and genes of up to 101 bases start at 0; by percent, 30
    // of 1000 gives 700, and 100 or more percent give 0.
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
    // Gene 1 holds the target's window at 100 with 8 edits and gene 2 its window at 200 with 7,
    // each padded with unrelated bases.
    vGenes = MakeGenes({strTarget, RandomBases(rng, 60) + MutatedCopy(strTarget, 100, 8) + RandomBases(rng, 60),
                        RandomBases(rng, 60) + MutatedCopy(strTarget, 200, 7) + RandomBases(rng, 60)});
    const std::vector<ProbeRecord> vRecords = Run();
    ASSERT_FALSE(vRecords.empty());
    const ProbeRecord* pEight = Find(vRecords, 0, 100);
    ASSERT_NE(pEight, nullptr);
    // The window at 100 is kept with 8 mismatches; the one at 200, at distance 7, falls below the
    // minimum and gets no record.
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
    // strOther puts its 8 changes at 5, 10, ..., 40, unlike MutatedCopy's 3, 9, ..., 45, so both
    // genes sit at distance 8 but align differently.
    for (int k = 0; k < 8; ++k) strOther[5 + 5 * k] = strOther[5 + 5 * k] == 'G' ? 'T' : 'G';
    vGenes = MakeGenes({RandomBases(rng, 40) + MutatedCopy(strTarget, 100, 8) + RandomBases(rng, 40), strTarget,
                        RandomBases(rng, 40) + strOther + RandomBases(rng, 40)});
    const std::uint8_t* pProbe = vGenes[1].vSeq.data() + 100;
    // Both non-targets must be at the same screening distance, or there would be no tie to break.
    ASSERT_EQ(ScreeningProbe(pProbe, 50).Distance(vGenes[0].vSeq.data(), static_cast<int>(vGenes[0].vSeq.size())), 8);
    ASSERT_EQ(ScreeningProbe(pProbe, 50).Distance(vGenes[2].vSeq.data(), static_cast<int>(vGenes[2].vSeq.size())), 8);

    std::vector<double> vEnergy;
    for (int h : {0, 2}) {
        Aligner aligner;
        // Aligns the probe to each non-target in turn and keeps the free energy EvaluateAlignment
        // reports for it.
        aligner.AlignProbe(pProbe, 50, vGenes[h].vSeq.data(), static_cast<int>(vGenes[h].vSeq.size()));
        vEnergy.push_back(EvaluateAlignment(pProbe, 50, vGenes[h].vSeq.data(), static_cast<int>(vGenes[h].vSeq.size()),
                                            aligner, messages)
                              .dFreeEnergy);
    }
    ASSERT_NE(vEnergy[0], vEnergy[1]);

    // The range is 1-based, so sequence 2 is gene 1, the target between the two non-targets.
    params.bAllSequences = false;
    params.iSeqFrom = 2;
    params.iSeqTo = 2;
    const std::vector<ProbeRecord> vRecords = Run();
    const ProbeRecord* pRecord = Find(vRecords, 1, 100);
    ASSERT_NE(pRecord, nullptr);
    // On a tie the lower gene index wins, and its own free energy is reported, not that of gene 2.
    EXPECT_EQ(pRecord->iHitGene, 0);
    EXPECT_EQ(pRecord->dFreeEnergy, vEnergy[0]);
}

TEST_F(ProbeSearch, FreeEnergyEqualToTheBoundPasses) {
    const std::string strTarget = RandomBases(rng, 200);
    vGenes = MakeGenes({strTarget, RandomBases(rng, 60) + MutatedCopy(strTarget, 100, 8) + RandomBases(rng, 60)});
    const std::vector<ProbeRecord> vFirst = Run();
    const ProbeRecord* pFirst = Find(vFirst, 0, 100);
    ASSERT_NE(pFirst, nullptr);
    const double dEnergy = pFirst->dFreeEnergy;
    // A bound equal to the record's energy keeps the window, so the comparison includes the bound.
    params.dMinFreeEnergy = dEnergy;
    EXPECT_NE(Find(Run(), 0, 100), nullptr);
    // With a negative energy, one step of double precision toward zero raises the bound just above
    // the record's energy, which must then drop the window.
    params.dMinFreeEnergy = std::nextafter(dEnergy, 0.0);
    const std::vector<ProbeRecord> vRecords = Run();
    EXPECT_EQ(Find(vRecords, 0, 100), nullptr);
    for (const ProbeRecord& r : vRecords) EXPECT_GE(r.dFreeEnergy, params.dMinFreeEnergy);
}

TEST_F(ProbeSearch, WithoutAnAlignableNonTargetEveryMaskedCandidateIsARecord) {
    const std::string strTarget = RandomBases(rng, 1000);
    // The target runs once alone and once beside an empty gene that has nothing to align to.
    for (const std::vector<std::string>& vLetters : {std::vector<std::string>{strTarget}, {strTarget, ""}}) {
        SCOPED_TRACE(vLetters.size());
        vGenes = MakeGenes(vLetters);
        params.b3PrimeByPercent = false;
        // Only the last 100 bases count: with 1000 bases and a 50-base probe, candidate starts run
        // from 899 to 949.
        params.iWithin3PrimeNt = 100;
        const std::vector<ProbeRecord> vRecords = Run();
        std::vector<int> vExpectStarts;
        const std::vector<bool> vbFilterPass =
            BuildFilterMask(vGenes[0], MakeFilterLimits(params, DeriveValues(params, 0)));
        for (int s = 899; s <= 949; ++s)
            if (vbFilterPass[s]) vExpectStarts.push_back(s);
        ASSERT_FALSE(vExpectStarts.empty());
        std::vector<int> vStarts;
        for (const ProbeRecord& r : vRecords) {
            vStarts.push_back(r.iStart);
            EXPECT_EQ(r.iGene, 0);
            // The hit gene is -1 when there is no other gene; the empty gene is still named as
            // closest.
            EXPECT_EQ(r.iHitGene, vLetters.size() == 1 ? -1 : 1);
            // Without an alignment, mismatches and screen score take the probe length, while
            // energy, deviation and contig run stay 0.
            EXPECT_EQ(r.iMisMatch, 50);
            EXPECT_EQ(r.iScreenScore, 50);
            EXPECT_EQ(r.dFreeEnergy, 0.0);
            EXPECT_EQ(r.iAvgDev, 0);
            EXPECT_EQ(r.iContigMatch, 0);
            EXPECT_EQ(r.bSelected, 1);
            EXPECT_GT(r.dTm, 0.0);
        }
        EXPECT_EQ(vStarts, vExpectStarts);
    }
}

TEST_F(ProbeSearch, ShortGenesAndTheRangeStillReportProgress) {
    // Genes of 49 and exactly 50 bases have no candidate; gene 0 lies outside the range; gene 3
    // takes three blocks of windows.
    vGenes = MakeGenes({RandomBases(rng, 200), RandomBases(rng, 49), RandomBases(rng, 50), RandomBases(rng, 1200)});
    params.bAllSequences = false;
    params.iSeqFrom = 2;
    params.iSeqTo = 9;
    const std::vector<ProbeRecord> vRecords = Run();
    EXPECT_EQ(observer.vProgress, SearchSteps(1, 4));
    EXPECT_EQ(observer.vTrace, (std::vector<std::string>{"G1=1", "G1=2", "G1=3"}));
    EXPECT_EQ(observer.vWork, (std::vector<SearchWork>{{1, {0, 1, 1151}}}));
    // Gene 3 has 1200 - 50 + 1 = 1151 windows; gene 1 of 49 bases reports 0 and gene 2 of 50 bases
    // reports 1.
    EXPECT_EQ(observer.windowsSearched, (std::map<int, int>{{1, 0}, {2, 1}, {3, 1151}}));
    ASSERT_FALSE(vRecords.empty());
    // Records may come only from gene 3, the one gene in range long enough to have candidates.
    for (const ProbeRecord& r : vRecords) EXPECT_EQ(r.iGene, 3);
}

TEST_F(ProbeSearch, ThreadCountChangesNothing) {
    std::vector<std::string> vLetters = testing::PooledGenes(rng, 600, 7, 240);
    vLetters.push_back(RandomBases(rng, 300));
    vGenes = MakeGenes(vLetters);
    params.iProbeLength = 40;
    const std::vector<ProbeRecord> vSingle = Run(1);
    const RecordingObserver single = observer;
    // Records come sorted by gene, then by start.
    for (std::size_t i = 1; i < vSingle.size(); ++i)
        EXPECT_TRUE(vSingle[i - 1].iGene < vSingle[i].iGene ||
                    (vSingle[i - 1].iGene == vSingle[i].iGene && vSingle[i - 1].iStart < vSingle[i].iStart));
    ASSERT_GT(vSingle.size(), 100u);
    // Each other thread count must reproduce the single-thread records and everything the observer
    // recorded.
    for (int iThreads : {2, 3, 0}) {
        SCOPED_TRACE(iThreads);
        const std::vector<ProbeRecord> vMany = Run(iThreads);
        ASSERT_EQ(vMany.size(), vSingle.size());
        for (std::size_t i = 0; i < vMany.size(); ++i) EXPECT_TRUE(vMany[i] == vSingle[i]) << i;
        EXPECT_EQ(observer.vProgress, single.vProgress);
        EXPECT_EQ(observer.vTrace, single.vTrace);
        EXPECT_EQ(observer.vWork, single.vWork);
        EXPECT_EQ(observer.windowsSearched, single.windowsSearched);
    }
}

// A copy with each base substituted with probability dRate, and now and then a base inserted or
// deleted instead.
std::string Diverged(std::mt19937& rng, const std::string& str, double dRate) {
    // For dRate 0.2, x below 0.02 puts two random bases in place of the letter, 0.02 to 0.04 drops
    // it, and 0.04 to 0.2 puts one random base, which may equal the old one.
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::string strCopy;
    for (char c : str) {
        const double x = chance(rng);
        if (x >= dRate)
            strCopy += c;
        else if (x < dRate * 0.1)
            strCopy += RandomBases(rng, 2);
        else if (x > dRate * 0.2)
            strCopy += RandomBases(rng, 1);
    }
    return strCopy;
}

struct ScreenedProbe {
    // The part of a record that the screen decides: gene, start, distance to the closest
    // non-target, that gene and its strand.
    int iGene, iStart, iMisMatch, iHitGene, iHitStrand;
    bool operator==(const ScreenedProbe&) const = default;
};

struct SearchGrouping {
    std::vector<int> vGroupOf;
    bool bBothStrands;
};

TEST_F(ProbeSearch, ScreenWalksEachCandidateThroughTheNonTargetsInOrderOnEveryPathAndGrouping) {
    // Copies of one pool at several divergences, in no order of divergence, one of them reverse
    // complemented, among unrelated genes: candidates are rejected at different non-targets and
    // kept with different closest genes.
    rng.seed(4);  // a pool whose copies give at least three rejecting and three closest genes
    const std::string strPool = RandomBases(rng, 700);
    std::vector<std::string> vLetters;
    const double aRates[] = {0.12, -1, 0.20, 0.08, 0.30, -1, 0.15, 0.25};  // -1: unrelated
    for (int g = 0; g < 8; ++g)
        vLetters.push_back(aRates[g] < 0 ? RandomBases(rng, 400)
                                         : Diverged(rng, strPool.substr(30 * g, 420), aRates[g]));
    const std::vector<Gene> vSense = MakeGenes(vLetters);
    params.dMinFreeEnergy = -1e9;  // every screened candidate becomes a record
    const int n = static_cast<int>(vSense.size());
    const SearchGrouping groupings[] = {
        {{}, false}, {{0, 1, 0, 2, 3, 1, 4, 0}, false}, {{}, true}, {{0, 1, 1, 2, 3, 4, 5, 2}, true}};
    for (const SearchGrouping& grouping : groupings)
        for (int L : {50, 64, 70}) {
            SCOPED_TRACE(::testing::Message() << L << " bases, groups " << grouping.vGroupOf.size() << ", both strands "
                                              << grouping.bBothStrands);
            vGroupOf = grouping.vGroupOf;
            bBothStrands = grouping.bBothStrands;
            vGenes = vSense;
            // On both strands gene 3 is stored reverse complemented, so its likeness to the pool
            // shows only on the second strand.
            if (bBothStrands) vGenes[3] = ReverseComplement(vGenes[3]);
            params.iProbeLength = L;
            const std::vector<ProbeRecord> vScalar = Run(1, SimdPath::Scalar);
            // A distance below this value rejects a candidate.
            const double dMinMismatches = DeriveValues(params, n).dMinMismatches;
            std::vector<ScreenedProbe> vExpected;
            std::set<int> rejecting, closest;
            int reverseHits = 0;
            for (int g = 0; g < n; ++g) {
                const Gene& target = vGenes[g];
                const int t = static_cast<int>(target.vSeq.size());
                const std::vector<bool> vbFilterPass =
                    BuildFilterMask(target, MakeFilterLimits(params, DeriveValues(params, 0)));
                const std::vector<bool> vbContigPass =
                    ContigMask(index.SharedRuns(NonTargets(vGenes, vGroupOf, bBothStrands), g, params.iMaxContigMatch),
                               params.iMaxContigMatch, L);
                // Starts run to t - L - 1, so a window that ends at the last base is no candidate.
                for (int s = 0; s < t - L; ++s) {
                    if (!vbFilterPass[s] || !vbContigPass[s]) continue;
                    // INT_MAX lets the first distance become the closest; -1 stays when a gene has
                    // no non-target.
                    ScreenedProbe expected{g, s, INT_MAX, -1, 0};
                    bool bRejected = false;
                    for (int h = 0; h < n && !bRejected; ++h) {
                        // A gene itself and the genes of its group are no non-targets.
                        if (h == g || (!vGroupOf.empty() && vGroupOf[h] == vGroupOf[g])) continue;
                        for (int iStrand = 0; iStrand < (bBothStrands ? 2 : 1) && !bRejected; ++iStrand) {
                            const Gene other = iStrand == 0 ? vGenes[h] : ReverseComplement(vGenes[h]);
                            const int d = ScreeningProbe(target.vSeq.data() + s, L)
                                              .Distance(other.vSeq.data(), static_cast<int>(other.vSeq.size()));
                            // Only a strictly smaller distance replaces the closest, so ties keep
                            // the lower gene and the forward strand.
                            if (d < expected.iMisMatch) expected = {g, s, d, h, iStrand};
                            // The walk stops at the first non-target below the minimum, in gene
                            // order and then strand order, and that candidate gets no record.
                            bRejected = d < dMinMismatches;
                            if (bRejected) rejecting.insert(h);
                        }
                    }
                    if (bRejected) continue;
                    vExpected.push_back(expected);
                    closest.insert(expected.iHitGene);
                    reverseHits += expected.iHitStrand;
                }
            }
            // These checks guard that the seeded data still pit several rejecting and several
            // closest genes.
            EXPECT_GE(rejecting.size(), 3u);
            EXPECT_GE(closest.size(), 3u);
            // Reverse-strand hits must appear exactly when both strands are searched.
            EXPECT_EQ(reverseHits > 0, bBothStrands);
            std::vector<ScreenedProbe> vScreened;
            for (const ProbeRecord& r : vScalar)
                vScreened.push_back({r.iGene, r.iStart, r.iMisMatch, r.iHitGene, r.byHitStrand});
            // The scalar search must give exactly the records the walk predicts, in the same
            // order.
            EXPECT_EQ(vScreened, vExpected);
            for (SimdPath path : kSimdPaths) {
                if (path == SimdPath::Scalar || !SimdPathAvailable(path)) continue;
                SCOPED_TRACE(SimdPathName(path));
                const std::vector<ProbeRecord> vPath = Run(1, path);
                ASSERT_EQ(vPath.size(), vScalar.size());
                // Each other available path must give records equal to the scalar ones.
                for (std::size_t i = 0; i < vPath.size(); ++i) EXPECT_TRUE(vPath[i] == vScalar[i]) << i;
            }
        }
}

// Families of genes at several divergences from shared pools, unrelated genes and runs of N in
// targets and non-targets, long enough to span several blocks of windows: the bounded screen,
// on one worker and on two, gives every record and every count of the plain screen.
TEST_F(ProbeSearch, BoundedScreenEqualsThePlainScreen) {
    std::vector<std::string> vLetters;
    for (int iFamily = 0; iFamily < 2; ++iFamily) {
        const std::string strPool = RandomBases(rng, 1500);
        for (const double dRate : {0.04, 0.30, 0.10, 0.18, 0.07})
            vLetters.push_back(Diverged(rng, strPool.substr(60 * vLetters.size() % 300, 1200), dRate));
    }
    vLetters.push_back(RandomBases(rng, 900));
    for (const int g : {1, 6, 10})
        for (int iRun = 0; iRun < 4; ++iRun) {
            std::string& str = vLetters[g];
            // Genes 1, 6 and 10 get runs of N of 5, 17, 29 and 41 bases, each starting at least 60
            // bases before the end so it fits.
            str.replace(std::uniform_int_distribution<std::size_t>(0, str.size() - 60)(rng), 5 + 12 * iRun,
                        5 + 12 * iRun, 'N');
        }
    const std::vector<Gene> vSense = MakeGenes(vLetters);
    params.dMinFreeEnergy = -1e9;  // every screened candidate becomes a record
    params.b3PrimeByPercent = true;
    params.iWithin3PrimePercent = 100;
    const SearchGrouping groupings[] = {{{}, false}, {{0, 0, 1, 2, 1, 3, 4, 5, 3, 6, 7}, true}};
    for (const SearchGrouping& grouping : groupings)
        for (const int L : {50, 70})
            for (const double dMaxSimilarity : {85.0, 72.0}) {
                SCOPED_TRACE(std::to_string(L) + " bases, similarity " + std::to_string(dMaxSimilarity) +
                             ", both strands " + std::to_string(grouping.bBothStrands));
                vGenes = vSense;
                if (grouping.bBothStrands) vGenes[7] = ReverseComplement(vGenes[7]);  // shares on the other strand
                const NonTargets sequences(vGenes, grouping.vGroupOf, grouping.bBothStrands);
                index.Build(sequences);
                params.iProbeLength = L;
                params.dMaxSimilarity = dMaxSimilarity;
                const DerivedValues run = DeriveValues(params, static_cast<int>(vGenes.size()));
                const SearchResult plain =
                    SearchUniqueProbes(sequences, index, params, run, observer, messages, 1, DefaultSimdPath(), false);
                ASSERT_GT(plain.vProbes.size(), 500u);
                int nRejected = 0;
                // More than 500 similarity rejections make sure the comparison covers many
                // rejected windows.
                for (const GeneWindowCounts& counts : plain.vCounts) nRejected += counts[WindowStep::Similarity];
                EXPECT_GT(nRejected, 500);
                for (const int iThreads : {1, 2}) {
                    SCOPED_TRACE(iThreads);
                    const SearchResult bounded = SearchUniqueProbes(sequences, index, params, run, observer, messages,
                                                                    iThreads, DefaultSimdPath());
                    EXPECT_TRUE(bounded.vProbes == plain.vProbes);
                    ASSERT_EQ(bounded.vCounts.size(), plain.vCounts.size());
                    for (std::size_t g = 0; g < plain.vCounts.size(); ++g)
                        EXPECT_EQ(bounded.vCounts[g].aCount, plain.vCounts[g].aCount) << g;
                    EXPECT_EQ(bounded.nCandidatePairs, plain.nCandidatePairs);
                    // The bounded screen must align strictly fewer pairs while keeping every
                    // record and count.
                    EXPECT_LT(bounded.nAlignedPairs, plain.nAlignedPairs);
                }
            }
}

// Isoform sets of one gene (group 0) beside an unrelated gene (group 1); the second isoform's
// stretch [iSharedFrom, iSharedTo) is also in the first. Without groups the first isoform masks
// that stretch of the second; with them, it is no non-target and the stretch gets records, unless
// a paralog in another group holds it too.
struct IsoformCase {
    const char* pszWhat;
    std::vector<std::vector<int>> vExonsOf;  // per sequence, its exons by number
    std::vector<int> vGroupOf;
    int iSharedFrom, iSharedTo;  // in sequence 1
    bool bGroupedRecordsInShared;
};

TEST_F(ProbeSearch, IsoformsOfOneGroupShareTheirExonsButAParalogStaysANonTarget) {
    constexpr int kExon = 250;
    std::vector<std::string> vExons;
    for (int e = 0; e < 7; ++e) vExons.push_back(RandomBases(rng, kExon));
    // Exon 5: a paralog of exons 0-1 with a change every 25 bases, too similar to pass the screen.
    std::string strParalog = vExons[0] + vExons[1];
    // Changes fall at 10, 35, 60, ..., one every 25 bases of the 500 joined bases.
    for (std::size_t i = 10; i < strParalog.size(); i += 25) strParalog[i] = strParalog[i] == 'A' ? 'C' : 'A';
    vExons[5] = strParalog.substr(0, kExon);
    vExons.push_back(strParalog.substr(kExon));  // exon 7
    const IsoformCase cases[] = {
        {"an exon skipped", {{0, 1, 2}, {0, 2}, {6}}, {0, 0, 1}, 0, 2 * kExon, true},
        {"alternative first exons", {{3, 1, 2}, {4, 1, 2}, {6}}, {0, 0, 1}, kExon, 3 * kExon, true},
        {"alternative last exons", {{0, 1, 3}, {0, 1, 4}, {6}}, {0, 0, 1}, 0, 2 * kExon, true},
        {"a retained intron", {{0, 2}, {0, 1, 2}, {6}}, {0, 0, 1}, 2 * kExon, 3 * kExon, true},
        {"a paralog in another group", {{0, 1, 2}, {0, 1, 3}, {5, 7}}, {0, 0, 1}, 0, 2 * kExon, false},
    };
    params.dMinFreeEnergy = -1e9;  // records follow the masks and the screen alone
    for (const IsoformCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::vector<std::string> vLetters;
        for (const std::vector<int>& vExonNumbers : c.vExonsOf) {
            vLetters.emplace_back();
            for (const int e : vExonNumbers) vLetters.back() += vExons[e];
        }
        vGenes = MakeGenes(vLetters);
        const auto inShared = [&](const std::vector<ProbeRecord>& vRecords) {
            return std::count_if(vRecords.begin(), vRecords.end(), [&](const ProbeRecord& r) {
                // Counts the records of gene 1 whose whole probe lies inside the shared stretch.
                return r.iGene == 1 && r.iStart >= c.iSharedFrom && r.iStart + params.iProbeLength <= c.iSharedTo;
            });
        };
        vGroupOf.clear();
        const std::vector<ProbeRecord> vPlain = Run();
        // Without groups, the other isoform is a non-target that holds the stretch, so none of it
        // passes.
        EXPECT_EQ(inShared(vPlain), 0);
        vGroupOf = c.vGroupOf;
        const std::vector<ProbeRecord> vGrouped = Run();
        EXPECT_EQ(inShared(vGrouped) > 0, c.bGroupedRecordsInShared);
        // The unrelated gene's records do not change, and none of the isoforms names the other as closest.
        const auto ofGene = [](const std::vector<ProbeRecord>& vRecords, int g) {
            std::vector<ProbeRecord> vOf;
            for (const ProbeRecord& r : vRecords)
                if (r.iGene == g) vOf.push_back(r);
            return vOf;
        };
        if (c.bGroupedRecordsInShared) {
            // When the shared stretch opens up, gene 2 must keep as many records as it had without
            // groups.
            EXPECT_EQ(ofGene(vGrouped, 2).size(), ofGene(vPlain, 2).size());
        }
        for (const ProbeRecord& r : vGrouped) EXPECT_FALSE(r.iGene < 2 && r.iHitGene >= 0 && r.iHitGene < 2);
    }
}

// Two unrelated isoforms of one gene, and a gene file that is one group: nothing to be unique against.
TEST_F(ProbeSearch, AGroupOfEverySequenceHasNoNonTarget) {
    vGenes = MakeGenes({RandomBases(rng, 400), RandomBases(rng, 400) + RandomBases(rng, 10)});
    // One group for both leaves no non-target, so every record has no closest gene and the probe
    // length as mismatches.
    vGroupOf = {0, 0};
    const std::vector<ProbeRecord> vRecords = Run();
    ASSERT_FALSE(vRecords.empty());
    for (const ProbeRecord& r : vRecords) {
        EXPECT_EQ(r.iHitGene, -1);
        EXPECT_EQ(r.iMisMatch, params.iProbeLength);
        EXPECT_EQ(r.iContigMatch, 0);
    }
}

// A window whose reverse complement lies in another gene passes on one strand and not on both.
TEST_F(ProbeSearch, BothStrandsCatchAProbeWhoseReverseComplementIsInANonTarget) {
    vGenes = MakeGenes({RandomBases(rng, 300), RandomBases(rng, 100)});
    // Gene 1 gets, at 50, the reverse complement of gene 0's bases 120 to 179.
    const Gene reverse = ReverseComplement(MakeGene(DecodeBases(vGenes[0].vSeq.data() + 120, 60)));
    vGenes[1].vSeq.insert(vGenes[1].vSeq.begin() + 50, reverse.vSeq.begin(), reverse.vSeq.end());
    const auto covered = [&](const std::vector<ProbeRecord>& vRecords) {
        return std::count_if(vRecords.begin(), vRecords.end(), [](const ProbeRecord& r) {
            // Starts 120 to 130 keep all 50 bases inside the copied stretch, which gives 11
            // windows.
            return r.iGene == 0 && r.iStart >= 120 && r.iStart + 50 <= 180;
        });
    };
    // On one strand the reverse complement goes unseen, so all 11 windows pass.
    EXPECT_EQ(covered(Run()), 11);
    bBothStrands = true;
    EXPECT_EQ(covered(Run()), 0);
}

}  // namespace
}  // namespace kestrel
