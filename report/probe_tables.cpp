/*
 * Renders design and check results as report texts: FASTA and BED12 of the selected probes, FASTA
 * of the genes, the gene summary, probe record and probe check tables, and the fitting dataset.
 * ProbeFacts gathers a probe's sequence, GC count and similarity from its gene. CriteriaFields
 * writes the columns that the record and check tables share, in kCriteriaHeader's order. GroupOf
 * and GroupHeaders append group columns in the same order for rows and headers. Headers and rows
 * come from separate functions so that a run can write a table piece by piece.
 */
#include "report/probe_tables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "model/nucleotide.h"
#include "model/number_text.h"

namespace kestrel {
namespace {

// (L - iMisMatch) / L, as the report's similarity column.
double Similarity(int iMisMatch, int L) { return static_cast<double>(L - iMisMatch) / L; }

// What both files say about one probe.
struct ProbeFacts {
    // Refers into vGenes, which must outlive the facts; the probe's L bases from iStart must lie
    // within the gene.
    const Gene& gene;
    std::string strSequence;
    int nGc = 0;
    double dSimilarity = 0.0;

    ProbeFacts(const std::vector<Gene>& vGenes, const ProbeRecord& probe, int L) : gene(vGenes[probe.iGene]) {
        const std::uint8_t* pBases = gene.vSeq.data() + probe.iStart;
        strSequence = DecodeBases(pBases, static_cast<std::size_t>(L));
        nGc = GcCount(pBases, L);
        dSimilarity = Similarity(probe.iMisMatch, L);
    }
};

// The values that the record and check tables share, in their columns' order and forms.
constexpr char kCriteriaHeader[] =
    "closest_non_target\tdistance\tsimilarity\tfree_energy\tavg_deviation\tcontig_match\ttm\tgc_percent";

struct CriteriaValues {
    const std::string& strHit;
    int iMisMatch;
    double dFreeEnergy;
    int iAvgDev;
    int iContigMatch;
    double dTm;
    int nGc;
};

std::string CriteriaFields(const CriteriaValues& v, int L) {
    // The GC column is a percentage of L: 11 GC bases of 20 give 55.
    return v.strHit + "\t" + std::to_string(v.iMisMatch) + "\t" + FormatShortest(Similarity(v.iMisMatch, L)) + "\t" +
           FormatShortest(v.dFreeEnergy) + "\t" + std::to_string(v.iAvgDev) + "\t" + std::to_string(v.iContigMatch) +
           "\t" + FormatShortest(v.dTm) + "\t" + FormatShortest(v.nGc * 100.0 / L);
}

std::string HitName(const std::vector<Gene>& vGenes, int iHitGene) {
    // A negative index means no closest non-target, written as an empty field.
    return iHitGene >= 0 ? vGenes[iHitGene].strName : "";
}

// The group of gene g as table columns or as FASTA words, or nothing without groups; with common
// probes also the sequence the target was taken from and its group's number of sequences.
std::string GroupOf(const GroupOutputs& groups, int g, bool bFasta) {
    // The common-probe fields are added only with groups present.
    if (!groups.pGroups) return {};
    const auto field = [bFasta](const char* pszName, const std::string& strValue) {
        // A table gets "\tVALUE" per field, FASTA " name=VALUE", so the table order matches
        // GroupHeaders.
        return bFasta ? std::string(" ") + pszName + "=" + strValue : "\t" + strValue;
    };
    std::string str = field("group", groups.pGroups->vGroupNames[groups.pGroups->vGroupOf[g]]);
    if (groups.pCommon)
        str += field("taken_from", groups.pCommon->vTakenFrom[g]) +
               field("group_sequences", std::to_string(groups.pCommon->GroupSize(g)));
    return str;
}

// The headers of the group's columns, as GroupOf writes them in a table.
std::string GroupHeaders(const GroupOutputs& groups) {
    if (!groups.pGroups) return {};
    return groups.pCommon ? "\tgroup\ttaken_from\tgroup_sequences" : "\tgroup";
}

// The closest_strand column.
const char* HitStrand(int iHitGene, std::uint8_t byHitStrand) {
    // With no hit the column is left empty but still present, keeping rows aligned with the
    // header.
    return iHitGene < 0 ? "\t" : byHitStrand ? "\tantisense" : "\tsense";
}

}  // namespace

std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L,
                                ProbeStrand strand, const GroupOutputs& groups) {
    const bool bAntisense = strand == ProbeStrand::Antisense;
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        if (!probe.bSelected) continue;
        const ProbeFacts facts(vGenes, probe, L);
        const std::uint8_t* pBases = facts.gene.vSeq.data() + probe.iStart;
        // START is 1-based; GC is the percentage from GcPercent, similarity has two decimals, and
        // antisense writes the reverse complement of the gene's bases.
        str += ">" + facts.gene.strName + "_" + std::to_string(probe.iStart + 1) + " Tm=" + FormatFixed(probe.dTm, 2) +
               " GC=" + std::to_string(GcPercent(pBases, L)) + "% similarity=" + FormatFixed(facts.dSimilarity, 2) +
               (bAntisense ? " strand=antisense" : " strand=sense") + GroupOf(groups, probe.iGene, true) + "\n" +
               (bAntisense ? DecodeReverseComplement(pBases, static_cast<std::size_t>(L)) : facts.strSequence) + "\n";
    }
    return str;
}

std::vector<GenomeBlock> GenomeBlocksOf(const GenomePlacement& place, std::int64_t iStart, std::int64_t n) {
    std::vector<GenomeBlock> vCovered;
    // Offsets count along the sequence, so on the minus strand the last block comes first.
    std::int64_t iOffset = 0;  // of the block in the sequence, which reads the blocks backwards on minus
    const auto walk = [&](const GenomeBlock& block) {
        const std::int64_t iLength = block.iEnd - block.iStart;
        // a and b are the overlap of the wanted range with this block, relative to the block's
        // start in the sequence.
        const std::int64_t a = std::max(iStart, iOffset) - iOffset;
        const std::int64_t b = std::min(iStart + n, iOffset + iLength) - iOffset;
        // Blocks [100,110) and [200,220) on plus with iStart 8, n 5 give [108,110) and [200,203);
        // on minus, [200,220) is walked first and yields [207,212).
        if (a < b)
            vCovered.push_back(place.bMinus ? GenomeBlock{block.iEnd - b, block.iEnd - a}
                                            : GenomeBlock{block.iStart + a, block.iStart + b});
        iOffset += iLength;
    };
    if (place.bMinus)
        std::for_each(place.vBlocks.rbegin(), place.vBlocks.rend(), walk);
    else
        std::for_each(place.vBlocks.begin(), place.vBlocks.end(), walk);
    // The minus-strand walk produces descending blocks, which this sort turns ascending.
    std::sort(vCovered.begin(), vCovered.end(),
              [](const GenomeBlock& x, const GenomeBlock& y) { return x.iStart < y.iStart; });
    return vCovered;
}

std::string SelectedProbesBed(const std::vector<Gene>& vGenes, const std::vector<GenomePlacement>& vPlacements,
                              const std::vector<ProbeRecord>& vProbes, int L, ProbeStrand strand) {
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        if (!probe.bSelected) continue;
        const ProbeFacts facts(vGenes, probe, L);
        const GenomePlacement place =
            vPlacements.empty()
                ? GenomePlacement{facts.gene.strName, false, {{0, std::int64_t(facts.gene.vSeq.size())}}}
                : vPlacements[probe.iGene];
        // The probe must overlap the placement, since front() and back() below need at least one
        // block.
        const std::vector<GenomeBlock> vBlocks = GenomeBlocksOf(place, probe.iStart, L);
        // Minus when exactly one of the placement's strand and the written strand is reversed.
        const bool bMinus = place.bMinus != (strand == ProbeStrand::Antisense);
        const std::int64_t iFrom = vBlocks.front().iStart, iTo = vBlocks.back().iEnd;
        std::string strSizes, strStarts;
        for (const GenomeBlock& block : vBlocks) {
            strSizes += std::to_string(block.iEnd - block.iStart) + ",";
            // BED block starts are relative to the probe's start.
            strStarts += std::to_string(block.iStart - iFrom) + ",";
        }
        // Similarity 0.85 gives a score of 150.
        const long lScore = std::lround(1000.0 * (1.0 - facts.dSimilarity));
        // thickStart and thickEnd span the whole probe, and itemRgb is 0.
        str += place.strChrom + "\t" + std::to_string(iFrom) + "\t" + std::to_string(iTo) + "\t" + facts.gene.strName +
               "_" + std::to_string(probe.iStart + 1) + "\t" + std::to_string(lScore) + "\t" + (bMinus ? "-" : "+") +
               "\t" + std::to_string(iFrom) + "\t" + std::to_string(iTo) + "\t0\t" + std::to_string(vBlocks.size()) +
               "\t" + strSizes + "\t" + strStarts + "\n";
    }
    return str;
}

std::string GenesFasta(const std::vector<Gene>& vGenes) {
    constexpr std::size_t kLineBases = 60;
    std::string str;
    for (const Gene& gene : vGenes) {
        str += ">" + gene.strName + "\n";
        // The last line holds the remaining bases; an empty sequence writes only its header line.
        for (std::size_t i = 0; i < gene.vSeq.size(); i += kLineBases)
            str += DecodeBases(gene.vSeq.data() + i, std::min(kLineBases, gene.vSeq.size() - i)) + "\n";
    }
    return str;
}

std::string GeneSummaryTable(const std::vector<Gene>& vGenes, const std::vector<GeneWindowCounts>& vCounts, int L,
                             const GroupOutputs& groups) {
    std::string str = GeneSummaryHeader(groups);
    for (const GeneWindowCounts& counts : vCounts) str += GeneSummaryRow(vGenes[counts.iGene], counts, L, groups);
    return str;
}

std::string GeneSummaryHeader(const GroupOutputs& groups) {
    std::string str = "gene\tlength\twindows";
    // The steps from index 1 come in order, then step 0 (the selected column) last, which
    // GeneSummaryRow mirrors.
    for (int i = 1; i < kWindowStepCount; ++i) str += std::string("\t") + kWindowStepNames[i].pszColumn;
    str += std::string("\t") + kWindowStepNames[0].pszColumn + GroupHeaders(groups);
    if (groups.pCommon) str.append("\t").append(kNotInEverySequenceColumn);
    return str + "\n";
}

std::string GeneSummaryRow(const Gene& gene, const GeneWindowCounts& counts, int L, const GroupOutputs& groups) {
    const int t = static_cast<int>(gene.vSeq.size());
    std::string str = gene.strName + "\t" + std::to_string(t) + "\t" + std::to_string(WindowCount(t, L));
    // The same order as GeneSummaryHeader: step columns from index 1, then aCount[0].
    for (int i = 1; i < kWindowStepCount; ++i) str += "\t" + std::to_string(counts.aCount[i]);
    str += "\t" + std::to_string(counts.aCount[0]) + GroupOf(groups, counts.iGene, false);
    return str + (groups.pCommon ? "\t" + std::to_string(counts.iNotInEverySequence) + "\n" : "\n");
}

std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                             const GroupOutputs& groups) {
    return ProbeRecordHeader(groups) + ProbeRecordRows(vGenes, vProbes, L, groups);
}

std::string ProbeRecordHeader(const GroupOutputs& groups) {
    // Group columns precede closest_strand, as ProbeRecordRows writes them.
    return std::string("gene\tstart\t") + kCriteriaHeader + "\tsequence" + GroupHeaders(groups) +
           (groups.bHitStrand ? "\tclosest_strand\n" : "\n");
}

std::string ProbeRecordRows(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L,
                            const GroupOutputs& groups) {
    std::string str;
    for (const ProbeRecord& probe : vProbes) {
        const ProbeFacts facts(vGenes, probe, L);
        const std::string strHit = HitName(vGenes, probe.iHitGene);
        str += facts.gene.strName + "\t" + std::to_string(probe.iStart + 1) + "\t" +
               CriteriaFields({strHit, probe.iMisMatch, probe.dFreeEnergy, probe.iAvgDev, probe.iContigMatch, probe.dTm,
                               facts.nGc},
                              L) +
               "\t" + facts.strSequence + GroupOf(groups, probe.iGene, false);
        if (groups.bHitStrand) str += HitStrand(probe.iHitGene, probe.byHitStrand);
        str += "\n";
    }
    return str;
}

std::string ProbeCheckTable(const std::vector<Gene>& vGenes, const std::vector<GivenProbe>& vProbes,
                            const std::vector<CheckedProbe>& vChecked, const GroupOutputs& groups) {
    // Only the group name is used here, so with common probes the header has no taken_from or
    // group_sequences columns.
    std::string str = std::string("probe\tlength\ttargets\ttarget_names\t") + kCriteriaHeader + "\tverdict\tsequence" +
                      (groups.pGroups ? "\ttarget_groups" : "") + (groups.bHitStrand ? "\tclosest_strand\n" : "\n");
    // vChecked is parallel to vProbes, index by index.
    for (std::size_t k = 0; k < vProbes.size(); ++k) {
        const GivenProbe& probe = vProbes[k];
        const CheckedProbe& checked = vChecked[k];
        const int m = static_cast<int>(probe.vSeq.size());
        std::string strTargets, strGroups;
        std::vector<int> vGroupsNamed;
        for (const int g : checked.vTargets) {
            strTargets += (strTargets.empty() ? "" : ",") + vGenes[g].strName;
            if (!groups.pGroups) continue;
            const int iGroup = groups.pGroups->vGroupOf[g];
            // Each group is named once, in the order its first target appears.
            if (std::find(vGroupsNamed.begin(), vGroupsNamed.end(), iGroup) != vGroupsNamed.end()) continue;
            vGroupsNamed.push_back(iGroup);
            strGroups += (strGroups.empty() ? "" : ",") + groups.pGroups->vGroupNames[iGroup];
        }
        const std::string strHit = HitName(vGenes, checked.iHitGene);
        str += probe.strName + "\t" + std::to_string(m) + "\t" + std::to_string(checked.vTargets.size()) + "\t" +
               strTargets + "\t" +
               CriteriaFields({strHit, checked.iMisMatch, checked.dFreeEnergy, checked.iAvgDev, checked.iContigMatch,
                               checked.dTm, GcCount(probe.vSeq.data(), m)},
                              m) +
               "\t" +
               (checked.verdict == WindowStep::Kept ? "passes"
                                                    : kWindowStepNames[static_cast<int>(checked.verdict)].pszColumn) +
               "\t" + probe.strLetters + (groups.pGroups ? "\t" + strGroups : "");
        if (groups.bHitStrand) str += HitStrand(checked.iHitGene, checked.byHitStrand);
        str += "\n";
    }
    return str;
}

std::string FittingDataset(const std::vector<GivenProbe>& vProbes, const std::vector<CheckedProbe>& vChecked,
                           const std::vector<ProbeSignal>& vSignals) {
    // Keys view the names held in vProbes; a duplicate name keeps its first index.
    std::map<std::string_view, std::size_t> byName;
    for (std::size_t k = 0; k < vProbes.size(); ++k) byName.emplace(vProbes[k].strName, k);
    std::string str = "probe\tselector\tsignal\tsimilarity\tcontig_match\tfree_energy\n";
    for (const ProbeSignal& signal : vSignals) {
        // at throws std::out_of_range when a signal names a probe that was not given.
        const std::size_t k = byName.at(signal.strProbe);
        const CheckedProbe& checked = vChecked[k];
        const int m = static_cast<int>(vProbes[k].vSeq.size());
        // Similarity uses the probe's own length, as the check table does.
        str += signal.strProbe + "\t" + std::to_string(signal.iSelector) + "\t" + FormatShortest(signal.dSignal) +
               "\t" + FormatShortest(Similarity(checked.iMisMatch, m)) + "\t" + std::to_string(checked.iContigMatch) +
               "\t" + FormatShortest(checked.dFreeEnergy) + "\n";
    }
    return str;
}

}  // namespace kestrel
