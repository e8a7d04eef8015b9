#pragma once
#include <vector>

#include "designer/design_parameters.h"
#include "designer/gene.h"
#include "engine/probe_record.h"
#include "engine/word_index.h"
#include "platform/design_observer.h"
#include "platform/messages.h"

namespace kestrel {

// Finds, for every target gene in [derived.iFirstGene, derived.iEndGene), the windows that pass
// the composition and contiguous-match masks, lie at least dMinMismatches edits from every other
// gene and form no duplex below dMinFreeEnergy with the closest one. Returns their records, genes
// ascending and starts ascending within a gene, and sets bit 0 of byProbeFlags of every gene that
// has one. Rebuilds vbFilterPass and vbContigPass of each target; the index must be built.
// Before each target it traces "G1=<g>" and reports progress g. Genes are spread over iThreads
// workers (0: one per core); the result does not depend on the thread count.
std::vector<ProbeRecord> SearchUniqueProbes(std::vector<Gene>& vGenes, const WordIndex& index,
                                            const DesignParameters& params, const DerivedValues& derived,
                                            IDesignObserver& observer, IMessageSink& messages, int iThreads = 0);

// First candidate start of a target of t bases under the 3' limit of the parameters.
int FirstCandidateStart(int t, const DesignParameters& params);

}  // namespace kestrel
