/*
 * Tests the HTML report and its helpers. These are HtmlEscaped and JsonString escaping,
 * TmDegreeHistogram's whole-degree buckets, and the page HtmlReportText builds from run facts,
 * genes, design result, probe length and groups. The fixture holds those inputs. Tests fill in
 * genes and per-gene window counts through AddCounts, then search the page, or through Data the
 * JSON block its script reads. The checks match exact substrings of that JSON, so row layout,
 * column order and number formats are pinned value by value.
 */
#include "report/html_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/html_text.h"
#include "report/tm_histogram.h"
#include "tests/support/genes.h"

namespace kestrel {
namespace {

using testing::MakeGene;

// The search resumes one past each hit, so overlapping occurrences are counted too.
std::size_t Occurrences(const std::string& str, const std::string& strPart) {
    std::size_t n = 0;
    for (std::size_t i = str.find(strPart); i != std::string::npos; i = str.find(strPart, i + 1)) ++n;
    return n;
}

TEST(HtmlTextTest, EscapesEachCharacterAsItsContextNeeds) {
    struct Case {
        std::string strInput, strHtml, strJson;
    };
    const Case aCases[] = {
        {"</script><b>x", "&lt;/script&gt;&lt;b&gt;x", R"("\u003c/script\u003e\u003cb\u003ex")"},
        {"a&b \"q\" 'p'", "a&amp;b &quot;q&quot; &#39;p&#39;", R"("a\u0026b \"q\" 'p'")"},
        {"<!-- c\\d", "&lt;!-- c\\d", R"("\u003c!-- c\\d")"},
        {"tab\tend\x01", "tab\tend\xEF\xBF\xBD", R"("tab\u0009end\u0001")"},
        {"line\xE2\x80\xA8para\xE2\x80\xA9", "line\xE2\x80\xA8para\xE2\x80\xA9", R"("line\u2028para\u2029")"},
        {"caf\xC3\xA9 \xF0\x9F\xA7\xAC", "caf\xC3\xA9 \xF0\x9F\xA7\xAC", "\"caf\xC3\xA9 \xF0\x9F\xA7\xAC\""},
        // Latin-1, a cut sequence, an overlong '/', a surrogate: no UTF-8, each byte one U+FFFD.
        {"\xE9t\xE2\x80", "\xEF\xBF\xBDt\xEF\xBF\xBD\xEF\xBF\xBD", "\"\xEF\xBF\xBDt\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(HtmlEscaped(c.strInput), c.strHtml) << c.strInput;
        EXPECT_EQ(JsonString(c.strInput), c.strJson) << c.strInput;
    }
}

TEST(TmHistogramTest, WholeDegreesCoverTheRecordsAndTheKeptWindow) {
    DesignResult result;
    // With no probes there is nothing to count and the histogram is empty.
    EXPECT_TRUE(TmDegreeHistogram(result).vCount.empty());
    for (double dTm : {70.2, 71.9, 71.0, 74.99}) result.vProbes.push_back({.dTm = dTm});
    result.dTmWindowFrom = 69.5;
    result.dTmWindowTo = 79.5;
    const TmHistogram histogram = TmDegreeHistogram(result);
    EXPECT_EQ(histogram.iLow, 69);
    // The buckets run from 69, the floor of 69.5, through 79. 70.2 falls in bucket 70 (index 1),
    // 71.0 and 71.9 in bucket 71 (index 2), and 74.99 in bucket 74 (index 5).
    EXPECT_EQ(histogram.vCount, (std::vector<int>{0, 1, 2, 0, 0, 1, 0, 0, 0, 0, 0}));
    result.dTmWindowFrom = -1e12;
    result.dTmWindowTo = 1e12;
    // A window of plus or minus 1e12 does not make a huge vector. The span is bounded, giving 105
    // buckets from 20.
    const TmHistogram wide = TmDegreeHistogram(result);
    EXPECT_EQ(wide.iLow, 20);
    EXPECT_EQ(wide.vCount.size(), 105U);  // 20.2 .. 124.99: 20 to 125
}

class HtmlReportTest : public ::testing::Test {
protected:
    // The page is rebuilt on each call from the fixture's current fields, so a test may change
    // fields between calls.
    std::string Page() const { return HtmlReportText({run, vGenes, result, L, groups}); }
    // The JSON that the page's script draws from.
    std::string Data() const {
        const std::string strPage = Page();
        const std::string strOpen = "<script type=\"application/json\" id=\"kestrel-data\">";
        // The JSON is the text between the data script's opening tag and the next "</script>",
        // which the escaping keeps from appearing inside the data.
        const std::size_t iStart = strPage.find(strOpen) + strOpen.size();
        return strPage.substr(iStart, strPage.find("</script>", iStart) - iStart);
    }
    // Target gene g with its windows counted at one step, or selected.
    void AddCounts(int iGene, WindowStep step, int nSelected) {
        // Every window of the gene is counted once: the selected ones as Kept, the rest at the
        // given step. A 40-base gene at L 20 has 21 windows, so with none selected the step gets
        // all 21. A 30-base gene has 11.
        GeneWindowCounts counts{.iGene = iGene};
        const int nWindows = WindowCount(static_cast<int>(vGenes[iGene].vSeq.size()), L);
        counts[WindowStep::Kept] = nSelected;
        // The += adds to a step that already has a count.
        counts[step] += nWindows - nSelected;
        result.vGeneCounts.push_back(counts);
    }

    // L is 20, as the run's --probe-length option says.
    HtmlRunFacts run{"genes.fa", "abc123", "kestrel-design 1.0", "2", {{"--probe-length", "20"}}, {}};
    std::vector<Gene> vGenes;
    DesignResult result;
    int L = 20;
    GroupOutputs groups;
};

TEST_F(HtmlReportTest, TextFromTheInputIsEscapedForHtmlAndScript) {
    vGenes = {MakeGene(std::string(30, 'A'), "</script><b>x")};
    AddCounts(0, WindowStep::SingleBase, 0);
    run.strGeneFile = "a<i>.fa";
    run.vWarnings = {"a<i>.fa: line 1: name \"</script><b>x\" twice"};
    run.vParameterOptions.push_back({"--sequences", "1-2&<u>"});
    const std::string strPage = Page();
    // The gene name's own "</script>" is escaped in the HTML and in the JSON, so only the page's
    // two real ends remain.
    EXPECT_EQ(Occurrences(strPage, "</script>"), 2U);  // the data's and the script's own ends
    for (const char* pszRaw : {"<b>", "<i>", "<u>", "&<"}) EXPECT_EQ(strPage.find(pszRaw), std::string::npos) << pszRaw;
    EXPECT_NE(strPage.find("<title>Kestrel design of a&lt;i&gt;.fa</title>"), std::string::npos);
    EXPECT_NE(strPage.find("<li>a&lt;i&gt;.fa: line 1: name &quot;&lt;/script&gt;&lt;b&gt;x&quot; twice</li>"),
              std::string::npos);
    EXPECT_NE(strPage.find("<dt>--sequences</dt><dd>1-2&amp;&lt;u&gt;</dd>"), std::string::npos);
    // The gene's row starts with its escaped name, length 30 and its 11 windows, none selected.
    EXPECT_NE(Data().find(R"("genes":[)"
                          "\n"
                          R"(["\u003c/script\u003e\u003cb\u003ex",30,11,0,1)"),
              std::string::npos)
        << "the gene's row:" << Data();
}

TEST_F(HtmlReportTest, DesignWithoutProbesHasEmptyRowsAndCharts) {
    vGenes = {MakeGene(std::string(10, 'A'), "short"), MakeGene(std::string(40, 'A'), "poly_a")};
    AddCounts(0, WindowStep::Kept, 0);
    AddCounts(1, WindowStep::SingleBase, 0);
    const std::string strData = Data();
    // Shorter than the probe: no window, -1; poly_a: all 21 windows removed by single_base, step 1.
    EXPECT_NE(strData.find("[\"short\",10,0,0,-1,0,0,0,0,0,0,0,0,0,0,0,0],\n[\"poly_a\",40,21,0,1,21,0,"),
              std::string::npos)
        << strData;
    // With no probes, each probe column is an empty array, the third is null, and the sequence
    // text is empty.
    EXPECT_NE(strData.find("\"probes\":[[],[],null,[],[],[],[],[],[],\n\"\"]"), std::string::npos);
    EXPECT_NE(strData.find("\"counts\":[]"), std::string::npos);
    const std::string strPage = Page();
    // Both genes lack probes.
    EXPECT_NE(strPage.find("only genes without probes (2)"), std::string::npos);
    EXPECT_NE(strPage.find("<figcaption>Tm of the screened probes</figcaption>"), std::string::npos);
}

TEST_F(HtmlReportTest, OneGeneCarriesItsSelectedProbesAsTheReportPrintsThem) {
    // A 34-base gene gives 15 windows at L 20. Two are selected and the other 13 are counted as
    // TooClose, which shows in the gene's row below.
    vGenes = {MakeGene("GGGCCCAAATTTGGGCCCAAATTTACGTACGTAC", "g1")};
    AddCounts(0, WindowStep::TooClose, 2);
    // The unselected probe at Tm 60 is missing from the probe columns, which list only the two
    // selected probes, but it is counted in the Tm histogram, whose buckets start at 60. Starts
    // print one-based, so 10 and 0 appear as 11 and 1.
    result.vProbes = {{.dFreeEnergy = -12.3,
                       .dTm = 79.904,
                       .iStart = 10,
                       .iGene = 0,
                       .iMisMatch = 5,
                       .iContigMatch = 14,
                       .iAvgDev = 3,
                       .bSelected = 1},
                      {.dTm = 60.0, .iStart = 2, .iGene = 0, .bSelected = 0},
                      {.dFreeEnergy = 0.0, .dTm = 70.5, .iStart = 0, .iGene = 0, .iMisMatch = 20, .bSelected = 1}};
    result.dTmWindowFrom = 69.9;
    result.dTmWindowTo = 79.9;
    const std::string strData = Data();
    // Column by column, as the report prints them: gene row, start, -, similarity, free energy,
    // mismatch deviation, GC %, Tm (to two places here), contiguous match, the sequences.
    EXPECT_NE(strData.find("\"probes\":[[0,0],[11,1],null,[0.75,0.00],[-12.30,0.00],[3,0],[45,60],[79.90,70.50],"
                           "[14,0],\n\"TTGGGCCCAAATTTACGTACGGGCCCAAATTTGGGCCCAA\"],"),
              std::string::npos)
        << strData;
    EXPECT_NE(strData.find("[\"g1\",34,15,2,0,0,0,0,0,0,0,0,0,0,0,13,0]"), std::string::npos) << strData;
    EXPECT_NE(strData.find("\"tm\":{\"low\":60,\"from\":69.9,\"to\":79.9,\"counts\":[1,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,"
                           "0,0,0,1]}"),
              std::string::npos)
        << strData;
    // The kept window's bounds print in shortest form, 69.9 and 79.9.
    EXPECT_NE(Page().find("shaded: kept, 69.9 to 79.9 \u00b0C"), std::string::npos);
}

// Each target names its group, the sequence it was taken from and its group's size; the windows
// that another sequence of the group lacks get the gene summary's column at the end, and name the
// last step of a target only where no later step removed any.
TEST_F(HtmlReportTest, CommonProbeTargetsNameWhereTheyComeFromAndTheStepOfTheirLastWindows) {
    // Group 0 holds sequences 0 and 4, hence "2 sequences" in GA's row. The other groups hold one
    // sequence each.
    vGenes = {MakeGene(std::string(30, 'A'), "GA"), MakeGene(std::string(30, 'C'), "GB"),
              MakeGene(std::string(30, 'G'), "GC"), MakeGene(std::string(30, 'T'), "GD"),
              MakeGene(std::string(25, 'A'), "A2")};
    const CommonProbeGenes common{
        vGenes, {{0, 1, 2, 3, 0}, {"GA", "GB", "GC", "GD"}}, {{4}, {}, {}, {}}, {"A1", "B1", "C1", "D1"}};
    groups = {&common.groups, false, &common};
    const struct {
        WindowStep step;  // the step that removed the windows that some sequence has and no probe took
        int nStep, nNotInEvery, nSelected;
        const char* pszRow;
    } cases[] = {
        {WindowStep::SingleBase, 0, 11, 0,
         R"x(["GA (taken from A1, 2 sequences)",30,11,0,13,0,0,0,0,0,0,0,0,0,0,0,0,11])x"},
        {WindowStep::ContigMatch, 7, 4, 0,
         R"x(["GB (taken from B1, 1 sequence)",30,11,0,7,0,0,0,0,0,0,7,0,0,0,0,0,4])x"},
        {WindowStep::SingleBase, 6, 2, 3,
         R"x(["GC (taken from C1, 1 sequence)",30,11,3,0,6,0,0,0,0,0,0,0,0,0,0,0,2])x"},
        {WindowStep::SingleBase, 6, 5, 0,
         R"x(["GD (taken from D1, 1 sequence)",30,11,0,13,6,0,0,0,0,0,0,0,0,0,0,0,5])x"},
    };
    // The fifth value of each row names the last step, and the final column holds
    // iNotInEverySequence. GA and GD get 13, because single_base comes before the not-in-every
    // step. GB keeps 7, the later contiguous-match step. GC has probes and gets 0.
    for (int g = 0; g < 4; ++g) {
        GeneWindowCounts counts{.iGene = g, .iNotInEverySequence = cases[g].nNotInEvery};
        counts[cases[g].step] = cases[g].nStep;
        counts[WindowStep::Kept] = cases[g].nSelected;
        result.vGeneCounts.push_back(counts);
    }
    const std::string strData = Data();
    // The step list ends with over_limit and then the added not_in_every_sequence column.
    EXPECT_NE(strData.find(R"(["over_limit","Over the limit"],["not_in_every_sequence","Not in every sequence"]],)"),
              std::string::npos)
        << strData;
    for (const auto& c : cases) EXPECT_NE(strData.find(c.pszRow), std::string::npos) << c.pszRow << "\n" << strData;
}

// Probes name their gene by its row in the gene table, which differs from the gene's index in
// the file when the design range does not start at the first gene.
TEST_F(HtmlReportTest, ManyGenesOfARangeEachHaveOneRow) {
    // There are 300 genes of 25 bases, each a run of one letter cycling through A, C, G and T.
    for (int g = 0; g < 300; ++g)
        vGenes.push_back(MakeGene(std::string(25, "ACGT"[g % 4]), "gene" + std::to_string(g)));
    // Only genes 100 to 299 get counts, so the table has 200 rows. Every gene divisible by 3 gets
    // one selected probe, 66 genes from 102 to 297, which leaves 134 without probes.
    for (int g = 100; g < 300; ++g) {
        AddCounts(g, WindowStep::Similarity, g % 3 == 0 ? 1 : 0);
        if (g % 3 == 0) result.vProbes.push_back({.dTm = 70.0, .iStart = 0, .iGene = g, .bSelected = 1});
    }
    const std::string strData = Data();
    EXPECT_EQ(Occurrences(strData, "[\"gene"), 200U);
    EXPECT_EQ(strData.find("\"gene99\""), std::string::npos);
    std::string strRows;  // gene102 is row 2, gene105 row 5, ..., gene297 row 197
    for (int r = 2; r < 200; r += 3) strRows += (strRows.empty() ? "" : ",") + std::to_string(r);
    // A probe's row is its gene index minus 100, so gene102 is row 2. The start column follows,
    // beginning with the one-based start 1.
    EXPECT_NE(strData.find("\"probes\":[[" + strRows + "],[1,"), std::string::npos) << strData;
    EXPECT_NE(Page().find("only genes without probes (134)"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
