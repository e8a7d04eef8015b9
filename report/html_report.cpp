/*
 * Builds the whole self-contained HTML report as one string. HtmlReportText joins sections written
 * here: run facts, summary, parameters, warnings, empty chart and table elements and, with an
 * annotation, genome places. It adds the page's style and script. PageData writes the genes, the
 * selected probes and the Tm bins as JSON into the "kestrel-data" element, from which the page's
 * script draws the tables and charts. Input text in the markup goes through HtmlEscaped, and
 * strings in the JSON through JsonString.
 */
#include "report/html_report.h"

#include <array>

#include "model/nucleotide.h"
#include "model/number_text.h"
#include "report/html_page.h"
#include "report/html_text.h"
#include "report/probe_tables.h"
#include "report/report_writer.h"
#include "report/tm_histogram.h"

namespace kestrel {
namespace {

std::string Int(long long i) { return std::to_string(i); }

// Only the head is escaped here; the value is inserted as HTML, so callers escape it first, which
// lets the SHA-256 row wrap its escaped text in a span.
std::string FactRow(const std::string& strHead, const std::string& strValueHtml) {
    return "<tr><th>" + HtmlEscaped(strHead) + "</th><td>" + strValueHtml + "</td></tr>\n";
}

// Splits SummaryItems between two tables: items labelled "Time ..." go to the Run table and every
// other item to the Summary table, so each item appears exactly once.
bool IsClockItem(const std::string& strLabel) { return strLabel.starts_with("Time "); }

// Opens the two-column div that SummarySection closes, so these two sections must be emitted back
// to back in this order.
std::string RunSection(const HtmlReportContent& content) {
    const HtmlRunFacts& run = content.run;
    std::string str = "<div class=\"columns\">\n<section id=\"run\">\n<h2>Run</h2>\n<table class=\"facts\">\n";
    if (!run.strGenome.empty()) str += FactRow("Genome", HtmlEscaped(run.strGenome));
    // Without a genome the file is the gene file; with one, strGeneFile holds the annotation, so
    // the row is labelled to match.
    str += FactRow(run.strGenome.empty() ? "Gene file" : "Annotation", HtmlEscaped(run.strGeneFile));
    str += FactRow("SHA-256", "<span class=\"sha\">" + HtmlEscaped(run.strGeneSha256) + "</span>");
    str += FactRow("Program", HtmlEscaped(run.strProgram));
    str += FactRow("Search workers", HtmlEscaped(run.strWorkers));
    for (const auto& [strLabel, strValue] : SummaryItems(content.result))
        if (IsClockItem(strLabel)) str += FactRow(strLabel, HtmlEscaped(strValue));
    return str + "</table>\n</section>\n";
}

std::string SummarySection(const DesignResult& result) {
    std::string str = "<section id=\"summary\">\n<h2>Summary</h2>\n<table class=\"facts\">\n";
    for (const auto& [strLabel, strValue] : SummaryItems(result))
        if (!IsClockItem(strLabel)) str += FactRow(strLabel, HtmlEscaped(strValue));
    // The trailing div closes the columns container opened by RunSection.
    return str + "</table>\n</section>\n</div>\n";
}

std::string ParameterSection(const HtmlRunFacts& run) {
    std::string str = "<section id=\"parameters\">\n<h2>Parameters</h2>\n<dl class=\"options\">\n";
    for (const auto& [strName, strValue] : run.vParameterOptions)
        str += "<div><dt>" + HtmlEscaped(strName) + "</dt><dd>" + HtmlEscaped(strValue) + "</dd></div>\n";
    return str + "</dl>\n</section>\n";
}

std::string WarningsSection(const HtmlRunFacts& run) {
    std::string str = "<section id=\"warnings\">\n<h2>Input warnings</h2>\n";
    // With no warnings the section still appears, saying "None.", rather than being left out.
    if (run.vWarnings.empty()) return str + "<p>None.</p>\n</section>\n";
    str += "<ul class=\"warnings\">\n";
    for (const std::string& strWarning : run.vWarnings) str += "<li>" + HtmlEscaped(strWarning) + "</li>\n";
    return str + "</ul>\n</section>\n";
}

// An empty caption id leaves out the id attribute. Ids are inserted unescaped, so callers pass
// fixed ids; only the caption text is escaped.
std::string Figure(const std::string& strId, const std::string& strCaptionId, const std::string& strCaption) {
    return "<figure><figcaption" + (strCaptionId.empty() ? "" : " id=\"" + strCaptionId + "\"") + ">" +
           HtmlEscaped(strCaption) + "</figcaption><div class=\"chart\" id=\"" + strId + "\"></div></figure>\n";
}

std::string ChartsSection(const DesignResult& result) {
    // The kept range is named only when the histogram has bins; e.g. dTmWindowFrom 60.04 and
    // dTmWindowTo 65 give "shaded: kept, 60.0 to 65.0 °C".
    const std::string strTmCaption = TmDegreeHistogram(result).vCount.empty()
                                         ? "Tm of the screened probes"
                                         : "Tm of the screened probes; shaded: kept, " +
                                               FormatFixed(result.dTmWindowFrom, 1) + " to " +
                                               FormatFixed(result.dTmWindowTo, 1) + " \u00b0C";
    return "<section id=\"charts\">\n<h2>Charts</h2>\n<div class=\"charts\">\n" + Figure("tm-chart", "", strTmCaption) +
           Figure("probes-chart", "", "Probes per gene") +
           Figure("position-chart", "position-caption", "Probe positions") + "</div>\n</section>\n";
}

// strName yields every id of the table's elements: "gene" gives section "genes", "gene-filter",
// "gene-count", "gene-table" and "gene-pager". Neither it nor strExtraControl is escaped, so both
// must be fixed markup. The extra control sits between the filter and the count.
std::string TableSection(const std::string& strName, const std::string& strTitle, const std::string& strExtraControl) {
    return "<section id=\"" + strName + "s\">\n<h2>" + strTitle +
           "</h2>\n<div class=\"controls\"><input type=\"search\" id=\"" + strName +
           "-filter\" placeholder=\"Filter by gene name\" aria-label=\"Filter by gene name\">" + strExtraControl +
           "<span id=\"" + strName + "-count\"></span></div>\n<div class=\"scroll\"><table id=\"" + strName +
           "-table\" class=\"rows\"><thead></thead><tbody></tbody></table></div>\n<div class=\"pager\" id=\"" +
           strName + "-pager\"></div>\n</section>\n";
}

// Counts genes whose Kept count is zero, including genes with no windows at all; the number
// appears in the "only genes without probes" checkbox label.
int GenesWithoutProbes(const DesignResult& result) {
    int n = 0;
    for (const GeneWindowCounts& counts : result.vGeneCounts) n += counts[WindowStep::Kept] == 0 ? 1 : 0;
    return n;
}

// A step as the page's script takes it: the gene summary's column, then the heading for people.
std::string StepJson(const WindowStepName& step) {
    return "[" + JsonString(step.pszColumn) + "," + JsonString(step.pszLabel) + "]";
}

// A gene as the page names it: with its group, or a common-probe target with where it comes from
// (with common probes the genes are the groups already).
std::string GeneLabel(const GroupOutputs& groups, const Gene& gene, int g) {
    // Only targets with an index below Targets() get the provenance suffix; any later gene keeps
    // its bare name. Without common probes but with groups, the group comes from vGroupOf[g].
    if (const CommonProbeGenes* pCommon = groups.pCommon)
        return g < pCommon->Targets() ? gene.strName + " (taken from " + pCommon->vTakenFrom[g] + ", " +
                                            Counted(pCommon->GroupSize(g), "sequence") + ")"
                                      : gene.strName;
    if (groups.pGroups) return gene.strName + " (" + groups.pGroups->vGroupNames[groups.pGroups->vGroupOf[g]] + ")";
    return gene.strName;
}

// The step that removed the last windows of a gene without probes, as an index of the page's steps
// (0: the gene has probes, -1: it has no window); with common probes that of the windows some
// sequence of the group lacks is the step after kWindowStepNames.
int LastStepIndex(const GeneWindowCounts& counts) {
    // Checked first, so a gene without windows is never attributed to a removing step.
    if (counts.Windows() == 0) return -1;
    // PageData writes the steps list from step 1 and appends the not-in-every-sequence step last.
    // Index i therefore names list entry i-1, and this step's index is kWindowStepCount.
    if (NotInEverySequenceLast(counts)) return kWindowStepCount;
    return static_cast<int>(LastRemovingStep(counts));
}

// The selected probes column by column, in the order of the report's columns: the gene's row
// in the gene table, the values (none for the length, which is the probe length), and the
// sequences as one string. Columns of numbers parse several times faster than rows of them.
std::string ProbeColumns(const HtmlReportContent& content, const std::vector<int>& vRowOfGene) {
    // Builds one comma-separated text per column and emits each as a JSON array. The length column
    // gets no values and is written as null. The last column gets every selected probe's bases
    // appended without separators, in the same probe order as the other columns.
    const int L = content.iProbeLength;
    std::array<std::string, kUniqueProbeColumns.size()> aColumns;
    for (const ProbeRecord& probe : content.result.vProbes) {
        if (!probe.bSelected) continue;
        // Points at the probe's L bases in its gene's sequence, shared by the GC percentage and
        // the sequence column.
        const std::uint8_t* pBases = content.vGenes[probe.iGene].vSeq.data() + probe.iStart;
        // The gene value is the gene-table row from vRowOfGene, not the gene index. Positions
        // become 1-based, and identity is (L - mismatches) / L; e.g. L 50 with 5 mismatches gives
        // "0.90".
        const std::string aValues[] = {Int(vRowOfGene[probe.iGene]),
                                       Int(probe.iStart + 1),
                                       "",
                                       FormatFixed(static_cast<double>(L - probe.iMisMatch) / L, 2),
                                       FormatFixed(probe.dFreeEnergy, 2),
                                       Int(probe.iAvgDev),
                                       Int(GcPercent(pBases, L)),
                                       FormatFixed(probe.dTm, 2),
                                       Int(probe.iContigMatch)};
        for (std::size_t c = 0; c < std::size(aValues); ++c)
            if (!aValues[c].empty()) aColumns[c].append(aColumns[c].empty() ? "" : ",").append(aValues[c]);
        aColumns.back() += DecodeBases(pBases, static_cast<std::size_t>(L));
    }
    std::string str = "[";
    // Every column but the sequence one is bracketed; index 2, the length column, is replaced by
    // null.
    for (std::size_t c = 0; c + 1 < aColumns.size(); ++c) str.append(c == 2 ? "null," : "[" + aColumns[c] + "],");
    // The sequences close the outer array as a single quoted string.
    return str + "\n\"" + aColumns.back() + "\"]";
}

// The rows the script draws from: target genes, selected probes and the Tm bins, as compact JSON.
std::string PageData(const HtmlReportContent& content) {
    const DesignResult& result = content.result;
    const int L = content.iProbeLength;
    std::string str = "{\"probeLength\":" + Int(L) + ",\"noWindows\":" + JsonString(kNoWindowsText) + ",\"steps\":[";
    const bool bCommon = content.groups.pCommon != nullptr;
    // Step 0 is left out here and in each gene row's counts below, so the counts line up with this
    // list.
    for (int i = 1; i < kWindowStepCount; ++i) str += (i > 1 ? "," : "") + StepJson(kWindowStepNames[i]);
    if (bCommon) str += "," + StepJson(kNotInEverySequenceName);
    str += "],\"probeColumns\":[";
    for (const char* pszColumn : kUniqueProbeColumns)
        str.append(pszColumn == kUniqueProbeColumns[0] ? "" : ",").append(JsonString(pszColumn));
    str += "],\n\"genes\":[";
    // Maps gene index to gene-table row; genes missing from vGeneCounts stay -1. It must be filled
    // by this loop before ProbeColumns reads it.
    std::vector<int> vRowOfGene(content.vGenes.size(), -1);
    for (std::size_t r = 0; r < result.vGeneCounts.size(); ++r) {
        const GeneWindowCounts& counts = result.vGeneCounts[r];
        vRowOfGene[counts.iGene] = static_cast<int>(r);
        const Gene& gene = content.vGenes[counts.iGene];
        const int t = static_cast<int>(gene.vSeq.size());
        const std::string strLabel = GeneLabel(content.groups, gene, counts.iGene);
        str += (r > 0 ? ",\n[" : "\n[") + JsonString(strLabel) + "," + Int(t) + "," + Int(WindowCount(t, L)) + "," +
               Int(counts[WindowStep::Kept]) + "," + Int(LastStepIndex(counts));
        for (int i = 1; i < kWindowStepCount; ++i) str.append(",").append(Int(counts.aCount[i]));
        if (bCommon) str.append(",").append(Int(counts.iNotInEverySequence));
        str += "]";
    }
    str += "],\n\"probes\":" + ProbeColumns(content, vRowOfGene);
    const TmHistogram tm = TmDegreeHistogram(result);
    // The window bounds use the shortest round-tripping form, unlike the one-decimal caption; each
    // count is one bin, starting at iLow.
    str += ",\n\"tm\":{\"low\":" + Int(tm.iLow) + ",\"from\":" + FormatShortest(result.dTmWindowFrom) +
           ",\"to\":" + FormatShortest(result.dTmWindowTo) + ",\"counts\":[";
    for (std::size_t i = 0; i < tm.vCount.size(); ++i) str.append(i > 0 ? "," : "").append(Int(tm.vCount[i]));
    return str + "]}}";
}

// "chrI:1001-1050": 1-based and inclusive, as genome browsers show a place.
std::string GenomeRange(const std::string& strChrom, std::int64_t iStart, std::int64_t iEnd) {
    return strChrom + ":" + Int(iStart + 1) + "-" + Int(iEnd);
}

// Each selected probe's place on the genome: where it spans an exon junction, each part.
std::string GenomeSection(const HtmlReportContent& content) {
    // Without placements (a plain gene file) or with an empty list, the section is omitted
    // entirely.
    if (!content.pPlacements || content.pPlacements->empty()) return {};
    std::string str =
        "<section id=\"genome\">\n<h2>Selected probes on the genome</h2>\n<p>Positions 1-based and inclusive; "
        "the strand is the gene's.</p>\n<table class=\"facts\">\n<tr><th>probe</th><th>place</th><th>strand</th>"
        "<th>parts</th></tr>\n";
    for (const ProbeRecord& probe : content.result.vProbes) {
        if (!probe.bSelected) continue;
        // Placements are indexed by gene index, one per gene.
        const GenomePlacement& place = (*content.pPlacements)[probe.iGene];
        // Since the place spans from the first block's start to the last block's end, a probe
        // across an exon junction also covers the intron between its parts; front() and back()
        // need at least one block.
        const std::vector<GenomeBlock> vBlocks = GenomeBlocksOf(place, probe.iStart, content.iProbeLength);
        std::string strParts;
        for (const GenomeBlock& block : vBlocks)
            strParts += (strParts.empty() ? "" : ", ") + Int(block.iStart + 1) + "-" + Int(block.iEnd);
        // The probe is named NAME_START with a 1-based start, matching the positions in the probe
        // table.
        str += "<tr><td>" + HtmlEscaped(content.vGenes[probe.iGene].strName + "_" + Int(probe.iStart + 1)) +
               "</td><td>" + HtmlEscaped(GenomeRange(place.strChrom, vBlocks.front().iStart, vBlocks.back().iEnd)) +
               "</td><td>" + (place.bMinus ? "-" : "+") + "</td><td>" + strParts + "</td></tr>\n";
    }
    return str + "</table>\n</section>\n";
}

}  // namespace

// Sections appear in the order of this expression. The data sits in a script of type
// application/json, which the browser does not run, with JsonString's escapes keeping it from
// ending the element. It precedes the page script, so the element exists when that script runs.
std::string HtmlReportText(const HtmlReportContent& content) {
    const std::string strTitle = "Kestrel design of " + content.run.strGeneFile;
    const std::string strNoProbes =
        "<label><input type=\"checkbox\" id=\"gene-no-probes\"> only genes without probes (" +
        Int(GenesWithoutProbes(content.result)) + ")</label>";
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           HtmlEscaped(strTitle) + "</title>\n<style>\n" + kHtmlPageStyle + "</style>\n</head>\n<body>\n<h1>" +
           HtmlEscaped(strTitle) + "</h1>\n<noscript><p>The charts and tables need JavaScript.</p></noscript>\n" +
           RunSection(content) + SummarySection(content.result) + ParameterSection(content.run) +
           WarningsSection(content.run) + ChartsSection(content.result) +
           TableSection("gene", "Target genes", strNoProbes) + TableSection("probe", "Selected probes", "") +
           GenomeSection(content) + "<script type=\"application/json\" id=\"kestrel-data\">" + PageData(content) +
           "</script>\n<script>\n" + kHtmlPageScript + "</script>\n</body>\n</html>\n";
}

}  // namespace kestrel
