/*
 * Tests how a design is split into shards and how shards are stored. It checks the SHA-256 helper,
 * how ShareOfTargets divides the target genes, and that merging share-by-share searches through
 * pSearched gives the same result as one run. It also checks that the shard file text round-trips
 * and that damaged files are refused. Helpers build random or related gene sets and a sample
 * Shard. Edited alters a shard text and re-signs it, so a test can reach the parser checks that
 * come after the checksum.
 */
#include "design/shard_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "design/kestrel_doc.h"
#include "design/sha256.h"
#include "engine/probe_search.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

// Each digest is checked twice: once with one-shot hashing and once fed piece by piece through one
// Sha256 object.
TEST(Sha256, KnownDigests) {
    const struct {
        std::string strInput;
        const char* pszDigest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strInput.substr(0, 20));
        EXPECT_EQ(Sha256Hex(c.strInput), c.pszDigest);
        // Fed in uneven pieces across the block bounds.
        Sha256 sha;
        // Piece sizes run 1, 14, 27, … 92, 105, then 105 % 97 + 13 = 21, and so on. The pieces
        // therefore end at shifting offsets inside and across 64-byte blocks.
        for (std::size_t i = 0, n = 1; i < c.strInput.size(); i += n, n = n % 97 + 13)
            sha.Update(std::string_view(c.strInput).substr(i, n));
        EXPECT_EQ(sha.HexDigest(), c.pszDigest);
    }
}

// The fixed seed makes the genes reproducible; each gene gets 20 to 3019 bases.
std::vector<Gene> RandomGenes(int n, std::uint32_t uSeed) {
    std::mt19937 rng(uSeed);
    std::vector<std::string> vLetters;
    for (int i = 0; i < n; ++i) vLetters.push_back(testing::RandomBases(rng, 20 + rng() % 3000));
    return testing::MakeGenes(vLetters);
}

// Shares are chained: share k must start where share k-1 ended, the first must start at
// DesignTargets' iFirst and the last must end at its iEnd. Together they cover every target once
// and in order. The reversed range and 40 shares over 3 genes force empty shares, which only need
// iFirst <= iEnd.
TEST(ShareOfTargets, EveryTargetInExactlyOneShareInGeneOrder) {
    DesignParameters range;
    range.bAllSequences = false;
    range.iSeqFrom = 4;
    range.iSeqTo = 17;
    DesignParameters empty = range;
    empty.iSeqFrom = 9;
    empty.iSeqTo = 3;
    const struct {
        const char* pszName;
        int nGenes;
        DesignParameters params;
    } cases[] = {{"all", 30, {}}, {"range", 30, range}, {"empty range", 30, empty}, {"few genes", 3, {}}};
    for (const auto& c : cases) {
        const std::vector<Gene> vGenes = RandomGenes(c.nGenes, 11);
        const TargetRange all = DesignTargets(c.params, c.nGenes);
        for (int n : {1, 2, 3, 7, 40}) {
            SCOPED_TRACE(std::string(c.pszName) + ", n " + std::to_string(n));
            int iNext = all.iFirst;
            for (int k = 1; k <= n; ++k) {
                const TargetRange share = ShareOfTargets(vGenes, c.params, k, n);
                EXPECT_EQ(share.iFirst, iNext);
                EXPECT_LE(share.iFirst, share.iEnd);
                iNext = share.iEnd;
            }
            EXPECT_EQ(iNext, all.iEnd);
        }
    }
}

// Work is measured as CandidateWindowCount per gene. Genes can't be split, so each share may miss
// the ideal total/n by at most the largest gene's work.
TEST(ShareOfTargets, SharesHoldAlikeWorkWithinOneGene) {
    const DesignParameters params;
    const std::vector<Gene> vGenes = RandomGenes(200, 5);
    std::int64_t nTotal = 0, nLargest = 0;
    for (const Gene& gene : vGenes) {
        const std::int64_t nWork = CandidateWindowCount(static_cast<int>(gene.vSeq.size()), params);
        nTotal += nWork;
        nLargest = std::max(nLargest, nWork);
    }
    for (int n : {2, 5, 13}) {
        SCOPED_TRACE(n);
        for (int k = 1; k <= n; ++k) {
            const TargetRange share = ShareOfTargets(vGenes, params, k, n);
            std::int64_t nWork = 0;
            for (int g = share.iFirst; g < share.iEnd; ++g)
                nWork += CandidateWindowCount(static_cast<int>(vGenes[g].vSeq.size()), params);
            // Multiplying by n avoids integer division. With total 1000, n 5 and largest 80, a
            // share's work must lie between 120 and 280.
            EXPECT_LE(std::abs(nWork * n - nTotal), nLargest * n) << "share " << k;
        }
    }
}

// Genes in families of close copies, so that the search finds closest genes across the shares.
std::vector<Gene> RelatedGenes() {
    // There are four families with ancestors of 300, 450, 600 and 750 bases and three copies each.
    // Copy c redraws each base with chance 15 + 10c percent; the redraw may pick the same base.
    std::mt19937 rng(17);
    std::vector<std::string> vLetters;
    for (int iFamily = 0; iFamily < 4; ++iFamily) {
        const std::string strAncestor = testing::RandomBases(rng, 300 + 150 * iFamily);
        for (int iCopy = 0; iCopy < 3; ++iCopy) {
            std::string str = strAncestor;
            for (char& cBase : str)
                if (static_cast<int>(rng() % 100) < 15 + 10 * iCopy) cBase = "ACGT"[rng() % 4];
            vLetters.push_back(str);
        }
    }
    return testing::MakeGenes(vLetters);
}

// The whole design runs once. Then, for each n, every share is searched on its own and the probes
// and counts are concatenated in share order. That merged search is handed to RunDesign through
// pSearched, and probes, gene counts and flags must all match the single run. With n 20 there are
// more shares than the 12 genes.
TEST(ShareOfTargets, SearchesOfTheSharesGiveTheResultOfOneRun) {
    const testing::ScratchDir dir;
    testing::RecordingMessages messages;
    testing::RecordingObserver observer;
    CKestrelDoc doc(messages);
    doc.vGenes = RelatedGenes();
    doc.strInputPath = dir.File("genes.fa");
    doc.params.bAllSequences = false;
    doc.params.iSeqFrom = 2;
    doc.params.iSeqTo = 11;
    ASSERT_EQ(RunDesign(doc, observer), DesignOutcome::Designed);
    // A copy is taken because the later RunDesign calls overwrite doc.result.
    const DesignResult whole = doc.result;
    ASSERT_FALSE(whole.vProbes.empty());

    for (int n : {2, 3, 20}) {
        SCOPED_TRACE(n);
        SearchResult search;
        for (int k = 1; k <= n; ++k) {
            const std::optional<SearchResult> share =
                SearchTargets(doc, ShareOfTargets(doc.vGenes, doc.params, k, n), observer, 2);
            ASSERT_TRUE(share);
            search.vProbes.insert(search.vProbes.end(), share->vProbes.begin(), share->vProbes.end());
            search.vCounts.insert(search.vCounts.end(), share->vCounts.begin(), share->vCounts.end());
        }
        DesignRunOptions options;
        options.pSearched = &search;
        ASSERT_EQ(RunDesign(doc, observer, options), DesignOutcome::Designed);
        ASSERT_EQ(doc.result.vProbes.size(), whole.vProbes.size());
        for (std::size_t i = 0; i < whole.vProbes.size(); ++i) {
            const ProbeRecord &a = doc.result.vProbes[i], &b = whole.vProbes[i];
            EXPECT_EQ(
                std::tie(a.iGene, a.iStart, a.iHitGene, a.iMisMatch, a.bSelected, a.dFreeEnergy, a.dTm, a.dScore),
                std::tie(b.iGene, b.iStart, b.iHitGene, b.iMisMatch, b.bSelected, b.dFreeEnergy, b.dTm, b.dScore));
        }
        ASSERT_EQ(doc.result.vGeneCounts.size(), whole.vGeneCounts.size());
        for (std::size_t i = 0; i < whole.vGeneCounts.size(); ++i)
            EXPECT_EQ(doc.result.vGeneCounts[i].aCount, whole.vGeneCounts[i].aCount) << i;
        EXPECT_EQ(doc.result.vbyProbeFlags, whole.vbyProbeFlags);
    }
}

// The reals probe exact text round-tripping: negative zero, a tiny value, sums with no short
// decimal form, and the largest double. dTm takes them in reverse order. Dividing by 3 adds
// further long fractions, and record 0 has an iHitGene of -1.
Shard SampleShard() {
    Shard shard;
    shard.strProgram = ShardProgram();
    shard.strGenesSha256 = Sha256Hex("genes");
    shard.params.dMinFreeEnergy = -25.123456789012345;
    shard.params.dGcMin = 0.29;
    shard.params.bTmBestInRange = false;
    shard.params.iSortOrder = 4;
    shard.iShard = 2;
    shard.nShards = 3;
    shard.targets = {4, 9};
    const double aReals[] = {-0.0, 1e-300, -31.400000000000002, 0.1 + 0.2, std::numeric_limits<double>::max()};
    for (int i = 0; i < 5; ++i) {
        ProbeRecord r;
        r.iGene = 4 + i;
        r.iStart = 100 * i;
        r.iHitGene = i - 1;
        r.iScreenScore = r.iMisMatch = 8 + i;
        r.dFreeEnergy = aReals[i];
        r.dTm = aReals[4 - i];
        r.iContigMatch = 10 + i;
        r.iAvgDev = 12 - i;
        r.dScore = aReals[i] / 3;
        shard.search.vProbes.push_back(r);
        GeneWindowCounts counts{r.iGene};
        // Every step count is distinct per record, so swapped or shifted counts would show. Kept
        // is then overwritten with 1.
        for (int iStep = 0; iStep < kWindowStepCount; ++iStep) counts.aCount[iStep] = iStep * 7 + i;
        counts[WindowStep::Kept] = 1;
        shard.search.vCounts.push_back(counts);
    }
    return shard;
}

// Comparing bytes tells -0.0 from 0.0, which == treats as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ShardFile, RoundTripKeepsEveryBit) {
    const testing::ScratchDir dir;
    const Shard shard = SampleShard();
    const ShardRead read = ReadShardFile(dir.Write("s.shard", ShardFileText(shard)));
    ASSERT_TRUE(read.shard) << read.strError;
    EXPECT_EQ(read.shard->strProgram, shard.strProgram);
    EXPECT_EQ(read.shard->strGenesSha256, shard.strGenesSha256);
    // FirstDifference yields nullptr only when no parameter differs; operator== is checked as
    // well.
    EXPECT_EQ(FirstDifference(read.shard->params, shard.params), nullptr);
    EXPECT_TRUE(read.shard->params == shard.params);
    EXPECT_EQ(read.shard->iShard, 2);
    EXPECT_EQ(read.shard->nShards, 3);
    EXPECT_EQ(read.shard->targets, shard.targets);
    ASSERT_EQ(read.shard->search.vCounts.size(), shard.search.vCounts.size());
    for (std::size_t i = 0; i < shard.search.vCounts.size(); ++i) {
        EXPECT_EQ(read.shard->search.vCounts[i].iGene, shard.search.vCounts[i].iGene);
        EXPECT_EQ(read.shard->search.vCounts[i].aCount, shard.search.vCounts[i].aCount);
    }
    ASSERT_EQ(read.shard->search.vProbes.size(), shard.search.vProbes.size());
    for (std::size_t i = 0; i < shard.search.vProbes.size(); ++i) {
        const ProbeRecord &a = read.shard->search.vProbes[i], &b = shard.search.vProbes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(std::tie(a.iGene, a.iStart, a.iHitGene, a.iHitPos, a.iScreenScore, a.iMisMatch, a.iContigMatch,
                           a.iAvgDev, a.bSelected, a.iNeighbourDistance),
                  std::tie(b.iGene, b.iStart, b.iHitGene, b.iHitPos, b.iScreenScore, b.iMisMatch, b.iContigMatch,
                           b.iAvgDev, b.bSelected, b.iNeighbourDistance));
        EXPECT_TRUE(SameBits(a.dFreeEnergy, b.dFreeEnergy) && SameBits(a.dTm, b.dTm) && SameBits(a.dScore, b.dScore) &&
                    SameBits(a.dCombinedScore, b.dCombinedScore));
    }
}

// Replaces the first occurrence of strFrom and puts a checksum that fits the new contents.
std::string Edited(const std::string& strText, const std::string& strFrom, const std::string& strTo) {
    std::string str = strText;
    str.replace(str.find(strFrom), strFrom.size(), strTo);
    // rfind finds the last "\nend\t", and +1 moves past the newline to where the end line begins.
    const std::size_t iEnd = str.rfind("\nend\t") + 1;
    return str.substr(0, iEnd) + "end\t" + Sha256Hex(str.substr(0, iEnd)) + "\n";
}

// Every case must fail with no shard and an error that starts with the path, a colon and the
// expected message.
TEST(ShardFile, RefusesWhatIsNotAWholeShardOfThisProgram) {
    const testing::ScratchDir dir;
    const std::string strText = ShardFileText(SampleShard());
    std::string strFlipped = strText;
    // Flipping the low bit of one byte without re-signing leaves the checksum stale.
    strFlipped[strText.find("records\t") + 20] ^= 1;
    const struct {
        std::string strText;
        const char* pszError;
    } cases[] = {
        {"", "not a Kestrel shard file"},
        {">gene\nACGT\n", "not a Kestrel shard file"},
        {strText.substr(0, strText.size() / 2), "truncated (no end line)"},
        {strText.substr(0, strText.size() - 1), "truncated (no end line)"},
        {strFlipped, "corrupt (the checksum does not match the contents)"},
        {Edited(strText, "kestrel-shard\t1", "kestrel-shard\t2"),
         "shard file format 2, but this program reads format 1"},
        {Edited(strText, "program\tkestrel-design ", "program\tkestrel-design 0."), "written by kestrel-design 0."},
        {Edited(strText, "shard\t2\t3", "shard\t4\t3"), "corrupt (line 43: expected shard K N with 1 <= K <= N)"},
        {Edited(strText, "records\t5", "records\t6"), "corrupt (line 51: expected a record)"},
        {Edited(strText, "records\t5", "records\t4"), "corrupt (line 50: expected the window counts)"},
        {Edited(strText, "counts\t5", "counts\t4"), "corrupt (line 56: more lines than counted)"},
        {Edited(strText, "parameter\tiProbeLength\t50", "parameter\tiProbeLength\tfifty"),
         "corrupt (line 8: expected parameter iProbeLength)"},
    };
    // The same file name is rewritten for each case, so each read sees only that case's text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszError);
        const std::string strPath = dir.Write("bad.shard", c.strText);
        const ShardRead read = ReadShardFile(strPath);
        EXPECT_FALSE(read.shard);
        // rfind with position 0 tests a prefix, so the reader may add details after the expected
        // text.
        EXPECT_EQ(read.strError.rfind(strPath + ": " + c.pszError, 0), 0u) << read.strError;
    }
    // A missing file reports the system's error text in parentheses.
    EXPECT_EQ(ReadShardFile(dir.File("none.shard")).strError,
              dir.File("none.shard") + ": cannot read the shard file (No such file or directory)");
}

}  // namespace
}  // namespace kestrel
