/*
 * Tests the shard machinery: SHA-256 digests, splitting the design targets into shares, writing
 * and reading shard files, and merging shards. ShareOfTargets cuts the target genes into ranges
 * and SearchTargets searches one range. Its result goes into a Shard, which ShardFileText writes
 * and ReadShardFile reads back. MergeShards reads shard files against the genes and their digest,
 * then hands the records back target by target through readNextTarget. The tests check that shares
 * tile the targets with even work, that searching shares and then designing gives the one-run
 * result, that the file round trip keeps every bit, and that malformed, edited or later-changed
 * files are refused with the file and line named.
 */
#include "shards/shard_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string_view>

#include "design/design_run.h"
#include "design/kestrel_doc.h"
#include "engine/probe_search.h"
#include "shards/sha256.h"
#include "tests/support/genes.h"
#include "tests/support/recorders.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

// Each digest is checked twice: once from the one-shot Sha256Hex and once from a Sha256 fed by
// repeated Update calls, so the buffering across 64-byte blocks is tested too.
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
        // Only the first 20 characters go into the trace, so the million-character case does not
        // flood a failure message.
        SCOPED_TRACE(c.strInput.substr(0, 20));
        EXPECT_EQ(Sha256Hex(c.strInput), c.pszDigest);
        // Fed in uneven pieces across the block bounds.
        Sha256 sha;
        // Piece sizes run 1, 14, 27, 40, 53, 66, 79, 92, 105, 21, 34… (n becomes n % 97 + 13), so
        // pieces both straddle and fill blocks. For the empty input the loop never runs, and the
        // digest of a hasher with no Update is checked.
        for (std::size_t i = 0, n = 1; i < c.strInput.size(); i += n, n = n % 97 + 13)
            sha.Update(std::string_view(c.strInput).substr(i, n));
        EXPECT_EQ(sha.HexDigest(), c.pszDigest);
    }
}

// Builds n genes of random bases with lengths 20 to 3019, fixed by the seed, so every run and
// every case sees the same genes.
std::vector<Gene> RandomGenes(int n, std::uint32_t uSeed) {
    std::mt19937 rng(uSeed);
    std::vector<std::string> vLetters;
    for (int i = 0; i < n; ++i) vLetters.push_back(testing::RandomBases(rng, 20 + rng() % 3000));
    return testing::MakeGenes(vLetters);
}

// For each parameter set and share count, the shares k = 1..n must chain: each starts where the
// last ended, none runs backwards, and together they end exactly where DesignTargets ends. The
// empty range has iSeqFrom above iSeqTo, and n = 40 over 3 genes forces empty shares.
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

// A gene's work is its CandidateWindowCount. Every share's work must be within one largest gene of
// total / n. For example, with total 1000, n 5 and largest 80, |w·5 − 1000| ≤ 400 allows w from
// 120 to 280.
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
            EXPECT_LE(std::abs(nWork * n - nTotal), nLargest * n) << "share " << k;
        }
    }
}

// Genes in families of close copies, so that the search finds closest genes across the shares.
std::vector<Gene> RelatedGenes() {
    // Four families whose ancestors are 300, 450, 600 and 750 bases long, with three copies each,
    // 12 genes in all. Copy 0, 1 and 2 redraw each base with chance 15%, 25% and 35%; a redraw can
    // pick the same base.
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

// Designs once over targets 2..11, then, for several share counts, searches each share apart and
// joins the results in share order. It feeds them to RunDesign through options.pSearched and
// expects the same probes, gene counts and probe flags. Joining in share order relies on the
// shares keeping gene order, as the first ShareOfTargets test checks.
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
    // Copied because each later RunDesign overwrites doc.result.
    const DesignResult whole = doc.result;
    ASSERT_FALSE(whole.vProbes.empty());

    // With n = 20 there are more shares than the 10 targets, so some shares are empty and must add
    // nothing.
    for (int n : {2, 3, 20}) {
        SCOPED_TRACE(n);
        // A fresh SearchResult for each n, so the shares of one count do not mix with another's.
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

// Values chosen to catch loss in the text form. They are a negative zero, a very small number,
// numbers needing 17 significant digits (-31.400000000000002 and 0.1 + 0.2), and the largest
// double. dTm takes them in reverse and dScore takes them divided by 3. The first record has
// iHitGene -1. Window counts are iStep·7 + i, except the kept count, which is 1.
Shard SampleShard() {
    Shard shard;
    shard.strProgram = ShardProgram();
    shard.strGenesSha256 = Sha256Hex("genes");
    shard.params.dMinFreeEnergy = -25.123456789012345;
    shard.params.dGcMin = 0.29;
    shard.params.bTmBestInRange = false;
    shard.params.iSortOrder = 4;
    // The round-trip check expects exactly shard 2 of 3.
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
        for (int iStep = 0; iStep < kWindowStepCount; ++iStep) counts.aCount[iStep] = iStep * 7 + i;
        counts[WindowStep::Kept] = 1;
        shard.search.vCounts.push_back(counts);
    }
    return shard;
}

// Compares the stored bytes, so -0.0 and 0.0 count as different, which == would not do.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The grouping of a design with groups, both strands and common probes, whose window counts
// then hold the windows not in every sequence of a group too.
Shard SampleCommonProbeShard() {
    Shard shard = SampleShard();
    // The four values are the group source, the groups digest and two flags; the comment above the
    // function says which is which.
    shard.grouping = {GroupSource::Headers, Sha256Hex("groups"), true, true};
    for (std::size_t i = 0; i < shard.search.vCounts.size(); ++i)
        shard.search.vCounts[i].iNotInEverySequence = 3 + static_cast<int>(i);
    return shard;
}

// Writes the shard as text, reads it back and compares every field. The parameters are compared
// both through FirstDifference, where nullptr means no field differs, and through ==. The doubles
// are compared by bits, so a value that only prints alike fails.
void ExpectRoundTrip(const testing::ScratchDir& dir, const Shard& shard) {
    const ShardRead read = ReadShardFile(dir.Write("s.shard", ShardFileText(shard)));
    ASSERT_TRUE(read.shard) << read.strError;
    EXPECT_EQ(read.shard->grouping, shard.grouping);
    EXPECT_EQ(read.shard->strProgram, shard.strProgram);
    EXPECT_EQ(read.shard->strGenesSha256, shard.strGenesSha256);
    EXPECT_EQ(FirstDifference(read.shard->params, shard.params), nullptr);
    EXPECT_TRUE(read.shard->params == shard.params);
    EXPECT_EQ(read.shard->iShard, 2);
    EXPECT_EQ(read.shard->nShards, 3);
    EXPECT_EQ(read.shard->targets, shard.targets);
    ASSERT_EQ(read.shard->search.vCounts.size(), shard.search.vCounts.size());
    for (std::size_t i = 0; i < shard.search.vCounts.size(); ++i) {
        EXPECT_EQ(read.shard->search.vCounts[i].iGene, shard.search.vCounts[i].iGene);
        EXPECT_EQ(read.shard->search.vCounts[i].aCount, shard.search.vCounts[i].aCount);
        EXPECT_EQ(read.shard->search.vCounts[i].iNotInEverySequence, shard.search.vCounts[i].iNotInEverySequence);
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

TEST(ShardFile, RoundTripKeepsEveryBit) {
    const testing::ScratchDir dir;
    for (const Shard& shard : {SampleShard(), SampleCommonProbeShard()}) {
        // Both samples must survive, the second adding the grouping line and the extra counts
        // field.
        SCOPED_TRACE(shard.grouping.bCommonProbes ? "common probes" : "no grouping");
        ExpectRoundTrip(dir, shard);
    }
}

// Replaces the first occurrence of strFrom and puts a checksum that fits the new contents.
std::string Edited(const std::string& strText, const std::string& strFrom, const std::string& strTo) {
    // strFrom must occur in the text; otherwise find gives npos and replace throws
    // std::out_of_range.
    std::string str = strText;
    str.replace(str.find(strFrom), strFrom.size(), strTo);
    // iEnd is just past the newline before the final end line, so the checksum covers everything
    // before that line. Rebuilding it lets an edited text pass the checksum and reach the content
    // checks.
    const std::size_t iEnd = str.rfind("\nend\t") + 1;
    return str.substr(0, iEnd) + "end\t" + Sha256Hex(str.substr(0, iEnd)) + "\n";
}

// Each case pairs a text with the start of its expected error. The error must begin with the path,
// a colon and that message.
TEST(ShardFile, RefusesWhatIsNotAWholeShardOfThisProgram) {
    const testing::ScratchDir dir;
    const std::string strText = ShardFileText(SampleShard());
    std::string strFlipped = strText;
    // Flips the low bit of one character without redoing the end line, so only the checksum check
    // can catch it.
    strFlipped[strText.find("records\t") + 20] ^= 1;
    // With common probes the header has a line more and each line of window counts a field more.
    const std::string strCommon = ShardFileText(SampleCommonProbeShard());
    // The end line starts here. Searching back from iEndLine - 2 skips the newline that closes the
    // last counts line and finds the start of that line.
    const std::size_t iEndLine = strCommon.rfind("\nend\t") + 1;
    const std::size_t iLastCounts = strCommon.rfind('\n', iEndLine - 2) + 1;
    // Drops the last line of window counts and keeps the stale end line. It is only used through
    // Edited, which puts a checksum that fits.
    const std::string strCommonShort = strCommon.substr(0, iLastCounts) + strCommon.substr(iEndLine);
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
        {Edited(strCommon, "common-probes\t1", "common-probes\t0"), "corrupt (line 47: expected common-probes 1)"},
        {Edited(strCommon, "common-probes\t1\n", ""), "corrupt (line 54: expected the window counts of a gene)"},
        {Edited(strCommonShort, "counts\t5", "counts\t4"), "corrupt (line 54: 4 lines of window counts for 5 targets)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszError);
        const std::string strPath = dir.Write("bad.shard", c.strText);
        const ShardRead read = ReadShardFile(strPath);
        EXPECT_FALSE(read.shard);
        // rfind(prefix, 0) == 0 is a starts-with test. Later text in the error may differ.
        EXPECT_EQ(read.strError.rfind(strPath + ": " + c.pszError, 0), 0u) << read.strError;
    }
    // A missing file gives the system's reason in parentheses after the path.
    EXPECT_EQ(ReadShardFile(dir.File("none.shard")).strError,
              dir.File("none.shard") + ": cannot read the shard file (No such file or directory)");
}

// The text with field iField (0-based, tabs apart) of line iLine (1-based) replaced, or the whole
// line taken out when there is no value, under a checksum that fits it.
std::string ReplacedField(const std::string& strText, int iLine, int iField, std::optional<std::string> strValue) {
    // Walks to the first character of line iLine by skipping iLine - 1 newlines.
    std::size_t iStart = 0;
    for (int i = 1; i < iLine; ++i) iStart = strText.find('\n', iStart) + 1;
    // Passes Edited whole prefixes of the text. A prefix matches first at position 0, so the
    // first-occurrence replace hits exactly this place. Here the prefix through the line's end
    // becomes the prefix up to its start, which drops the line.
    if (!strValue) return Edited(strText, strText.substr(0, strText.find('\n', iStart) + 1), strText.substr(0, iStart));
    // Skips iField tabs to reach the field's first character. The field ends at the next tab or
    // newline.
    for (int i = 0; i < iField; ++i) iStart = strText.find('\t', iStart) + 1;
    const std::size_t iEnd = strText.find_first_of("\t\n", iStart);
    return Edited(strText, strText.substr(0, iEnd), strText.substr(0, iStart) + *strValue);
}

// A real shard: the search of the related genes, all in one share of one.
struct RealShard {
    // Members initialize in declaration order, so vGenes and strSha256 are ready before the
    // constructor body uses them.
    std::vector<Gene> vGenes = RelatedGenes();
    // The same digest is passed to MergeShards, so the genes check in the merge agrees with the
    // shard.
    std::string strSha256 = Sha256Hex("related genes");
    Shard shard;
    std::string strText;

    RealShard() {
        testing::RecordingMessages messages;
        testing::RecordingObserver observer;
        CKestrelDoc doc(messages);
        doc.vGenes = vGenes;
        const TargetRange targets = ShareOfTargets(vGenes, doc.params, 1, 1);
        // One share of one covering every target. SearchTargets is assumed to succeed here, since
        // its optional is dereferenced unchecked. The last three members stay empty.
        shard = {ShardProgram(), strSha256, doc.params, 1, 1, targets, *SearchTargets(doc, targets, observer, 1), {}, {}, {}};
        strText = ShardFileText(shard);
    }

    std::string WithField(int iLine, int iField, const std::string& strValue) const {
        return ReplacedField(strText, iLine, iField, strValue);
    }
};

// The record fields by their place on a record line.
enum RecordColumn {
    kGene,
    kStart,
    kScreenScore,
    kHitPos,
    kHitGene,
    kMisMatch,
    kFreeEnergy,
    kContigMatch,
    kAvgDev,
    kSelected,
    kTm,
    kCombinedScore,
    kScore,
    kNeighbourDistance
};

int ParameterLine(const char* pszName) {
    const std::span<const ParameterField> vFields = ParameterFields();
    for (std::size_t i = 0; i < vFields.size(); ++i)
        if (std::string_view(vFields[i].pszName) == pszName) return 4 + static_cast<int>(i);
    return 0;
}

// Each kind of value that the writer never writes, in a shard whose checksum holds: the reader, or
// the merge where the genes decide, refuses it naming the file and the line.
TEST(ShardFile, RefusesEveryValueTheWriterNeverWrites) {
    const RealShard real;
    const std::vector<ProbeRecord>& vRecords = real.shard.search.vProbes;
    ASSERT_GE(vRecords.size(), 2u);
    const std::size_t iLast = vRecords.size() - 1;
    const ProbeRecord& last = vRecords[iLast];
    const ProbeRecord& before = vRecords[iLast - 1];
    const int iRecordLine = ShardRecordLine(real.shard, iLast);
    const int iCountsLine = ShardCountsLine(real.shard, 0);
    const GeneWindowCounts& counts = real.shard.search.vCounts[0];
    const int nGenes = static_cast<int>(real.vGenes.size());
    // The last start at which a 50-base window still fits inside the last record's gene.
    const int iLastStart = static_cast<int>(real.vGenes[last.iGene].vSeq.size()) - 50;
    const auto record = [&](int iColumn, const std::string& strValue) {
        return real.WithField(iRecordLine, iColumn, strValue);
    };
    const auto parameter = [&](const char* pszName, const std::string& strValue) {
        return real.WithField(ParameterLine(pszName), 2, strValue);
    };
    const auto count = [&](int iStep, int nWindows) {
        return real.WithField(iCountsLine, 1 + iStep, std::to_string(nWindows));
    };
    // Gives the last record the gene and start of the one before, which must be refused. So equal
    // neighbours are refused too, not only ones that go backwards.
    const std::string strRecordsSwapped =
        ReplacedField(record(kGene, std::to_string(before.iGene)), iRecordLine, kStart, std::to_string(before.iStart));
    const struct {
        const char* pszKind;
        std::string strText;
        int iLine;
        std::string strWhat;
    } cases[] = {
        {"Tm not a number", record(kTm, "nan"), iRecordLine, "dTm nan is not a finite number"},
        {"free energy infinite", record(kFreeEnergy, "inf"), iRecordLine, "dFreeEnergy inf is not a finite number"},
        {"score infinite", record(kScore, "-inf"), iRecordLine, "dScore -inf is not a finite number"},
        {"combined score beyond a double", record(kCombinedScore, "1e999"), iRecordLine,
         "dCombinedScore 1e999 is out of range"},
        {"distance above L", record(kMisMatch, "51"), iRecordLine, "iMisMatch 51 is outside 0..50"},
        {"distance below 0", record(kMisMatch, "-1"), iRecordLine, "iMisMatch -1 is outside 0..50"},
        {"screen score above L", record(kScreenScore, "60"), iRecordLine, "iScreenScore 60 is outside 0..50"},
        {"contiguous match above L", record(kContigMatch, "51"), iRecordLine, "iContigMatch 51 is outside 0..50"},
        {"deviation above L", record(kAvgDev, "51"), iRecordLine, "iAvgDev 51 is outside 0..50"},
        {"flag 2", record(kSelected, "2"), iRecordLine, "bSelected 2 is outside 0..1"},
        {"closest gene below -1", record(kHitGene, "-2"), iRecordLine, "iHitGene -2 is outside -1..2147483647"},
        {"hit position below -1", record(kHitPos, "-5"), iRecordLine, "iHitPos -5 is outside -1..2147483647"},
        {"neighbour distance below 0", record(kNeighbourDistance, "-1"), iRecordLine,
         "iNeighbourDistance -1 is outside 0..2147483647"},
        {"start below 0", record(kStart, "-1"), iRecordLine, "iStart -1 is outside 0..2147483647"},
        {"start beyond an int", record(kStart, "4294967296"), iRecordLine,
         "iStart 4294967296 is outside 0..2147483647"},
        {"gene not a target", record(kGene, std::to_string(nGenes)), iRecordLine,
         "iGene " + std::to_string(nGenes) + " is outside 0.." + std::to_string(nGenes - 1)},
        {"records out of order", strRecordsSwapped, iRecordLine, "the records are not in gene and start order"},
        {"probe length out of range", parameter("iProbeLength", "500"), ParameterLine("iProbeLength"),
         "parameter iProbeLength 500 is not a value the settings take"},
        {"share above 1", parameter("dGcMin", "1.5"), ParameterLine("dGcMin"),
         "parameter dGcMin 1.5 is not a value the settings take"},
        {"share below 0", parameter("dMaxSingleBase", "-0.5"), ParameterLine("dMaxSingleBase"),
         "parameter dMaxSingleBase -0.5 is not a value the settings take"},
        {"similarity not whole", parameter("dMaxSimilarity", "85.5"), ParameterLine("dMaxSimilarity"),
         "parameter dMaxSimilarity 85.5 is not a value the settings take"},
        {"no sort order", parameter("iSortOrder", "6"), ParameterLine("iSortOrder"),
         "parameter iSortOrder 6 is not a value the settings take"},
        {"a constant changed", parameter("dScoreBest", "2"), ParameterLine("dScoreBest"),
         "parameter dScoreBest 2 is not a value the settings take"},
        {"self binding apart", parameter("iSelfContigMatch", "9"), ParameterLine("iSelfContigMatch"),
         "parameter iSelfContigMatch 9 is not a value the settings take"},
        {"weight below 0", parameter("dDistanceWeight", "-1"), ParameterLine("dDistanceWeight"),
         "parameter dDistanceWeight -1 is not a value the settings take"},
        {"parameter infinite", parameter("dTmFrom", "inf"), ParameterLine("dTmFrom"),
         "parameter dTmFrom inf is not a finite number"},
        {"window count below 0", count(1, -1), iCountsLine, "the count of single_base -1 is outside 0..2147483647"},
        {"kept windows not the records", count(0, counts.aCount[0] + 1), iCountsLine,
         "gene 0 keeps " + std::to_string(counts.aCount[0] + 1) + " windows but has " +
             std::to_string(counts.aCount[0]) + " records"},
        {"counts of another gene", real.WithField(iCountsLine, 0, "1"), iCountsLine,
         "the window counts of gene 1 where those of gene 0 come"},
        {"fewer count lines than targets",
         ReplacedField(real.WithField(iCountsLine - 1, 1, std::to_string(nGenes - 1)),
                       ShardCountsLine(real.shard, nGenes - 1), 0, std::nullopt),
         iCountsLine - 1,
         std::to_string(nGenes - 1) + " lines of window counts for " + std::to_string(nGenes) + " targets"},
        // Refused by the merge, which knows the genes.
        {"start beyond the gene", record(kStart, std::to_string(iLastStart + 1)), iRecordLine,
         "iStart " + std::to_string(iLastStart + 1) + " is outside 0.." + std::to_string(iLastStart)},
        {"closest gene not a gene", record(kHitGene, std::to_string(nGenes)), iRecordLine,
         "iHitGene " + std::to_string(nGenes) + " is outside -1.." + std::to_string(nGenes - 1)},
        {"window counts not the gene's windows", count(1, counts.aCount[1] + 1), iCountsLine,
         "the window counts of gene 0 add up to " + std::to_string(counts.Windows() + 1) + ", but it has " +
             std::to_string(counts.Windows()) + " windows"},
    };
    const testing::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszKind);
        const std::string strPath = dir.Write("crafted.shard", c.strText);
        const MergedShards merged = MergeShards({strPath}, real.vGenes, real.strSha256);
        EXPECT_FALSE(merged.params);
        EXPECT_EQ(merged.strError, strPath + ": corrupt (line " + std::to_string(c.iLine) + ": " + c.strWhat + ")");
    }
    // The unedited file merges, so each refusal above comes from its own edit.
    const MergedShards merged = MergeShards({dir.Write("real.shard", real.strText)}, real.vGenes, real.strSha256);
    EXPECT_TRUE(merged.params) << merged.strError;
}

// The merge keeps no record after its first reading: it hands them over again target by target,
// as they were, and refuses a shard that changed in between.
TEST(ShardMerge, ReadsTheRecordsAgainAndRefusesAShardChangedMeanwhile) {
    const RealShard real;
    const testing::ScratchDir dir;
    const std::string strPath = dir.Write("real.shard", real.strText);
    MergedShards merged = MergeShards({strPath}, real.vGenes, real.strSha256);
    ASSERT_TRUE(merged.params) << merged.strError;
    EXPECT_EQ(merged.search.summary.vCounts.size(), real.shard.search.vCounts.size());
    EXPECT_EQ(merged.search.tmMarks.Size(), real.shard.search.vProbes.size());
    std::vector<ProbeRecord> vAll, vTarget;
    for (const GeneWindowCounts& counts : merged.search.summary.vCounts) {
        ASSERT_EQ(merged.search.readNextTarget(vTarget), std::nullopt);
        for (const ProbeRecord& r : vTarget) EXPECT_EQ(r.iGene, counts.iGene);
        vAll.insert(vAll.end(), vTarget.begin(), vTarget.end());
    }
    EXPECT_EQ(vAll, real.shard.search.vProbes);

    const struct {
        const char* pszKind;
        std::string strText;
        std::string strWhy;
    } cases[] = {
        {"another Tm", real.WithField(ShardRecordLine(real.shard, 0), 10, "1"), "its checksum is another"},
        {"cut short", real.strText.substr(0, real.strText.size() / 2), "truncated (no end line)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszKind);
        // The good text is written again before each merge, so the edit of the case before does
        // not leak in.
        merged = MergeShards({dir.Write("real.shard", real.strText)}, real.vGenes, real.strSha256);
        ASSERT_TRUE(merged.params) << merged.strError;
        // Overwrites the file after the merge has read it, so the next readNextTarget reads the
        // new contents and must report the change with its reason.
        dir.Write("real.shard", c.strText);
        EXPECT_EQ(merged.search.readNextTarget(vTarget),
                  strPath + ": changed while the shards were merged (" + c.strWhy + ")");
    }
}

}  // namespace
}  // namespace kestrel
