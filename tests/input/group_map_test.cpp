/*
 * Tests how a FASTA text's headers, or a separate two-column group file, put each sequence into a
 * group. Read wraps a string in a stream for ReadGenes, so a test can also pick the read buffer
 * size. GroupNames turns the per-sequence group indices into names for comparison. The header
 * tests fix which header form wins, and that a sequence whose header names no gene becomes a group
 * of its own under its own name. The group-file tests cover accepted lines, the warnings, and the
 * refusals, each message naming the file and usually a line.
 */
#include "input/group_map.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// The buffer size defaults to the reader's own. A tiny size such as 3 splits a header across
// several reads, so a parse that needed the whole header in one buffer fails here.
GeneText Read(const std::string& strText, std::size_t nBufferBytes = kGeneReadBufferBytes) {
    std::istringstream in(strText);
    return ReadGenes(in, nBufferBytes);
}

// The group names of the sequences, in order.
std::vector<std::string> GroupNames(const GeneGroups& groups) {
    std::vector<std::string> vNames;
    // vGroupOf holds, per sequence in file order, an index into vGroupNames, so a name shared by
    // two sequences appears twice in the result.
    for (const int iGroup : groups.vGroupOf) vNames.push_back(groups.vGroupNames[iGroup]);
    return vNames;
}

TEST(GroupMap, HeaderStylesInTheirPrecedence) {
    const struct {
        const char* pszHeader;
        const char* pszGroup;
    } cases[] = {
        {">ENST00000514827.1 cdna chromosome:GRCh38:6:29385057:29386003:1 gene:ENSG00000251608.1 gene_biotype:x",
         "ENSG00000251608.1"},
        {">rna1 gene=g1", "g1"},
        {">lcl|NC_000913.3_cds_NP_414542.1_1 [gene=thrL] [locus_tag=b0001]", "thrL"},
        {">ENST00000456328.2|ENSG00000223972.5|OTTHUMG00000000961.2|-|DDX11L1-202|DDX11L1|1657|processed_transcript|",
         "ENSG00000223972.5"},
        {">a|b gene=g2 gene:g3", "g3"},   // gene: before gene=, before the name's field
        {">a|b [gene=g4]", "g4"},         // gene= before the name's field
        {">a||c", ""},                    // an empty second field names nothing
        {">x genes:y gene_id=z", ""},     // words that only start alike
        {">x\tgene:tabbed\r", "tabbed"},  // any blank parts the words; a carriage return ends the line
        {">x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszHeader);
        // Each header is read with a three-byte buffer and with the default one, so a header split
        // across reads must give the same group as a whole one.
        for (const std::size_t nBuffer : {std::size_t{3}, kGeneReadBufferBytes}) {
            // A plain first sequence comes before the case, so the header under test is gene 1 and
            // its group is vHeaderGroup[1].
            const GeneText text = Read(std::string(">first\nA\n") + c.pszHeader + "\nACGT\n", nBuffer);
            ASSERT_EQ(text.vGenes.size(), 2u);
            // vHeaderGroup stays empty when no header in the text names a gene, as the plain file
            // below shows, so an empty vector counts as no group.
            const std::string strGroup = text.notes.vHeaderGroup.empty() ? "" : text.notes.vHeaderGroup[1];
            EXPECT_EQ(strGroup, c.pszGroup);
        }
    }
}

TEST(GroupMap, HeadersGroupSequencesAndCountThoseWithoutAGroup) {
    const GeneText text = Read(">t1 gene:G1\nA\n>t2\nA\n>t3 gene:G2\nA\n>t4 gene:G1\nA\n>t5\nA");
    // The file name only appears in the warning text.
    const GroupMap map = GroupsFromHeaders(text.vGenes, text.notes, "iso.fa");
    EXPECT_FALSE(map.error);
    // Group indices follow first appearance: G1 is 0 and is shared by t1 and t4, t2 is 1, G2 is 2
    // and t5 is 3. The warning quotes the header line of the first unnamed sequence, t2.
    EXPECT_EQ(map.groups.vGroupOf, (std::vector<int>{0, 1, 2, 0, 3}));
    EXPECT_EQ(GroupNames(map.groups), (std::vector<std::string>{"G1", "t2", "G2", "G1", "t5"}));
    EXPECT_EQ(map.vWarnings,
              std::vector<std::string>{
                  "iso.fa, line 3: 2 sequences whose header names no gene (first \"t2\"): each is a group of its own"});
    const GeneText plain = Read(">a\nA\n>b\nA\n");
    EXPECT_TRUE(plain.notes.vHeaderGroup.empty());  // plain files keep nothing per gene
}

TEST(GroupMap, GroupFile) {
    // The name t1 occurs twice, so the fourth sequence gets the same group as the first, as every
    // expected list shows.
    const std::vector<Gene> vGenes = Read(">t1\nA\n>t2\nA\n>t3\nA\n>t1\nA\n").vGenes;
    const struct {
        const char* pszWhat;
        const char* pszText;
        std::vector<std::string> vGroups;  // empty: refused
        std::vector<std::string> vMessages;
    } cases[] = {
        {"every sequence named, comments and blank lines skipped",
         "# transcript\tgene\nt1\tG\n\nt2\tG\r\nt3\tH\textra\n",
         {"G", "G", "H", "G"},
         {}},
        {"unnamed sequences and names of no sequence",
         "t1\tG\nx\tG\ny\tK\n",
         {"G", "t2", "t3", "G"},
         {"g.tsv: 2 sequences that the file does not name (first \"t2\"): each is a group of its own",
          "g.tsv, line 2: 2 names that no sequence has (first \"x\")"}},
        {"no tab", "t1\tG\nt2 G\n", {}, {"g.tsv, line 2: no tab between the sequence name and its group"}},
        {"empty name", "\tG\n", {}, {"g.tsv, line 1: an empty sequence name"}},
        {"empty group", "t1\t\n", {}, {"g.tsv, line 1: an empty group"}},
        {"a sequence in two groups", "t1\tG\nt1\tH\n", {}, {"g.tsv, line 2: \"t1\" again, in group \"H\" after \"G\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::istringstream in(c.pszText);
        // A case with an empty expected group list expects a refusal, and map.error then holds its
        // one message.
        const GroupMap map = GroupsFromStream(vGenes, in, "g.tsv");
        if (c.vGroups.empty()) {
            ASSERT_TRUE(map.error);
            EXPECT_EQ(std::vector<std::string>{*map.error}, c.vMessages);
        } else {
            EXPECT_FALSE(map.error);
            EXPECT_EQ(GroupNames(map.groups), c.vGroups);
            EXPECT_EQ(map.vWarnings, c.vMessages);
        }
    }
}

}  // namespace
}  // namespace kestrel
