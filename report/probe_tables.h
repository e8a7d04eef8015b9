#pragma once
#include <span>
#include <string>
#include <vector>

#include "model/checked_probe.h"
#include "model/design_result.h"
#include "model/gene.h"
#include "model/gene_groups.h"
#include "model/genome_placement.h"
#include "model/probe_record.h"

namespace kestrel {

// Which strand of the gene a probe is written as: the gene's own (sense), or its reverse
// complement (antisense), for arrays that hybridise labelled sense-strand targets.
enum class ProbeStrand { Sense, Antisense };

// What the outputs add at their end for a design of grouped sequences or of both strands; nothing
// by default, so that the outputs of a plain design stay as they are.
struct GroupOutputs {
    const GeneGroups* pGroups = nullptr;  // the group of each gene: a "group" column, " group=" in FASTA
    bool bHitStrand = false;              // the candidates' "closest_strand": sense or antisense
    // With common probes, the genes of the run: the tables add, after the group, the sequence each
    // target was taken from and its group's number of sequences ("taken_from", "group_sequences"),
    // the gene summary then the windows some sequence of the group lacks ("not_in_every_sequence");
    // the FASTA descriptions end with " taken_from=NAME group_sequences=N".
    const CommonProbeGenes* pCommon = nullptr;
};

// The selected probes of vProbes, in their order, as FASTA for ordering oligos:
// ">GENE_START Tm=.. GC=..% similarity=.. strand=sense|antisense[ group=GROUP]" with START
// 1-based, then the sequence on that strand. Tm and GC are the same on both strands.
std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L,
                                ProbeStrand strand, const GroupOutputs& groups = {});

// The selected probes of vProbes as BED12 lines, 0-based half-open: chromosome, start, end, name
// GENE_START as in the FASTA, score 1000 * (1 - similarity) (higher: more unlike the closest
// non-target), the strand of the probe as the FASTA writes it, and one block per stretch of the
// genome it covers, split where exons join. With placements (one per gene) the probes lie on the
// genome; without, on the genes themselves, each its own chromosome on the plus strand.
std::string SelectedProbesBed(const std::vector<Gene>& vGenes, const std::vector<GenomePlacement>& vPlacements,
                              const std::vector<ProbeRecord>& vProbes, int L, ProbeStrand strand);

// The stretches of the genome that bases [iStart, iStart + n) of a placed sequence cover,
// ascending.
std::vector<GenomeBlock> GenomeBlocksOf(const GenomePlacement& place, std::int64_t iStart, std::int64_t n);

// The genes as FASTA, 60 bases a line.
std::string GenesFasta(const std::vector<Gene>& vGenes);

// Where the windows of each target gene went: a header line, then per gene its name, length,
// window count, the windows each step removed (in the run's order) and the selected ones; the
// step columns and "selected" add up to "windows". A run writes the header and then a row per
// gene as it finishes the gene.
std::string GeneSummaryTable(const std::vector<Gene>& vGenes, const std::vector<GeneWindowCounts>& vCounts, int L,
                             const GroupOutputs& groups = {});
std::string GeneSummaryHeader(const GroupOutputs& groups = {});
std::string GeneSummaryRow(const Gene& gene, const GeneWindowCounts& counts, int L, const GroupOutputs& groups = {});

// Every record of vProbes as a tab-separated table with a header line; reals are written in
// their shortest round-trip form, whatever the locale. A run writes the header and then the rows
// of each target as it has searched it.
std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                             const GroupOutputs& groups = {});
std::string ProbeRecordHeader(const GroupOutputs& groups = {});
std::string ProbeRecordRows(const std::vector<Gene>& vGenes, std::span<const ProbeRecord> vProbes, int L,
                            const GroupOutputs& groups = {});

// The check of every probe as a tab-separated table with a header line: probe, length, the number
// and the names (comma-separated) of its targets, then the columns it shares with the record
// table, by the same names and written alike, the verdict ("passes" or the column of the gene
// summary table for the step it fails) and the sequence as given; with groups the groups of its
// targets ("target_groups"), with both strands the closest non-target's strand.
std::string ProbeCheckTable(const std::vector<Gene>& vGenes, const std::vector<GivenProbe>& vProbes,
                            const std::vector<CheckedProbe>& vChecked, const GroupOutputs& groups = {});

// The dataset that fitting reads: a header line, then per signal the probe, selector, signal,
// similarity as a fraction, longest contiguous match and free energy of its probe.
std::string FittingDataset(const std::vector<GivenProbe>& vProbes, const std::vector<CheckedProbe>& vChecked,
                           const std::vector<ProbeSignal>& vSignals);

}  // namespace kestrel
