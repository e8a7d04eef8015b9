#pragma once
#include <string>
#include <vector>

#include "model/design_result.h"
#include "model/gene.h"
#include "model/gene_groups.h"
#include "model/probe_record.h"

namespace kestrel {

// Which strand of the gene a probe is written as: the gene's own (sense), or its reverse
// complement (antisense), for arrays that hybridise labelled sense-strand targets.
enum class ProbeStrand { Sense, Antisense };

// The selected probes of vProbes, in their order, as FASTA for ordering oligos:
// ">GENE_START Tm=.. GC=..% similarity=.. strand=sense|antisense" with START 1-based, then the
// sequence on that strand. Tm and GC are the same on both strands.
// With common probes (pCommon) the tables gain, at their end, the sequence each target was taken
// from and its group's number of sequences ("taken_from", "group_sequences"), the gene summary
// also the windows some sequence of the group lacks ("not_in_every_sequence"); the FASTA
// descriptions end with "taken_from=NAME group_sequences=N".
std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                                ProbeStrand strand, const CommonProbeGenes* pCommon = nullptr);

// Where the windows of each target gene went: a header line, then per gene its name, length,
// window count, the windows each step removed (in the run's order) and the selected ones; the
// step columns and "selected" add up to "windows".
std::string GeneSummaryTable(const std::vector<Gene>& vGenes, const std::vector<GeneWindowCounts>& vCounts, int L,
                             const CommonProbeGenes* pCommon = nullptr);

// Every record of vProbes as a tab-separated table with a header line; reals are written in
// their shortest round-trip form, whatever the locale.
std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L,
                             const CommonProbeGenes* pCommon = nullptr);

}  // namespace kestrel
