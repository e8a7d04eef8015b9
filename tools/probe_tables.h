#pragma once
#include <string>

namespace kestrel {

class CKestrelDoc;

// The selected probes of the probe list, in report order, as FASTA for ordering oligos:
// ">GENE_START Tm=.. GC=..% similarity=.." with START 1-based, then the sequence.
std::string SelectedProbesFasta(const CKestrelDoc& doc);

// Every record of the probe list as a tab-separated table with a header line; reals are
// written in their shortest round-trip form, whatever the locale.
std::string ProbeRecordTable(const CKestrelDoc& doc);

}  // namespace kestrel
