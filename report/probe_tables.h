#pragma once
#include <string>
#include <vector>

#include "model/checked_probe.h"
#include "model/design_result.h"
#include "model/gene.h"
#include "model/gene_groups.h"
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
};

// The selected probes of vProbes, in their order, as FASTA for ordering oligos:
// ">GENE_START Tm=.. GC=..% similarity=.. strand=sense|antisense[ group=GROUP]" with START
// 1-based, then the sequence on that strand. Tm and GC are the same on both strands.
std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                                ProbeStrand strand, const GroupOutputs& groups = {});

// Where the windows of each target gene went: a header line, then per gene its name, length,
// window count, the windows each step removed (in the run's order) and the selected ones; the
// step columns and "selected" add up to "windows".
std::string GeneSummaryTable(const std::vector<Gene>& vGenes, const std::vector<GeneWindowCounts>& vCounts, int L,
                             const GroupOutputs& groups = {});

// Every record of vProbes as a tab-separated table with a header line; reals are written in
// their shortest round-trip form, whatever the locale.
std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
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
