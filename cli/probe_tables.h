#pragma once
#include <string>
#include <vector>

#include "model/gene.h"
#include "model/probe_record.h"

namespace kestrel {

// The selected probes of vProbes, in their order, as FASTA for ordering oligos:
// ">GENE_START Tm=.. GC=..% similarity=.." with START 1-based, then the sequence.
std::string SelectedProbesFasta(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L);

// Every record of vProbes as a tab-separated table with a header line; reals are written in
// their shortest round-trip form, whatever the locale.
std::string ProbeRecordTable(const std::vector<Gene>& vGenes, const std::vector<ProbeRecord>& vProbes, int L);

}  // namespace kestrel
