#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/non_targets.h"
#include "engine/simd_path.h"
#include "engine/tm_marks.h"
#include "engine/word_index.h"
#include "host/design_observer.h"
#include "host/messages.h"
#include "model/design_parameters.h"
#include "model/gene.h"
#include "model/probe_record.h"
#include "model/window_steps.h"

namespace kestrel {

struct SearchResult {
    std::vector<ProbeRecord> vProbes;
    // One entry per target gene, in gene order: the windows each search step removed; Kept
    // counts the records.
    std::vector<GeneWindowCounts> vCounts;
    long long nAlignedPairs = 0;    // pairs of candidate and non-target that the screen aligned
    long long nCandidatePairs = 0;  // candidates times the non-targets of their gene
    long long nAlignedColumns = 0;  // the probe-columns of the aligned pairs: the non-targets' bases
};

// A search made elsewhere (the shards of a merge), handed over target by target so that its
// records are never all held at once.
struct SearchedTargets {
    SearchResult summary;          // its window counts and work; no records
    TmMarks tmMarks;               // of its selected records
    // Reads the records of the next target of summary.vCounts, in gene order, into vRecords;
    // on failure, why, naming the file.
    std::function<std::optional<std::string>(std::vector<ProbeRecord>& vRecords)> readNextTarget;
};

// Finds, for every target gene in [derived.iFirstGene, derived.iEndGene) of sequences.Genes(), the
// windows that pass the composition and contiguous-match masks, lie at least dMinMismatches edits
// from every non-target and form no duplex below dMinFreeEnergy with the closest one. Returns their
// records, genes ascending and starts ascending within a gene, each naming its closest non-target's
// gene and strand; the index must be built over the sequences.
// It reports its work before the first target; before each target it traces "G1=<g>" and
// reports Searching g; after each block of windows, the windows searched. Once the observer asks to stop,
// the search ends after the non-target at hand and takes no further block of windows; its result
// is then incomplete. Blocks of a gene's windows are spread over iThreads workers (see
// ResolveThreadCount); the distance screen runs on the given SIMD path and, unless bSkipBounded
// is false, skips the pairs that its bounds settle (see CandidateScreen). The result depends on
// none of these.
// With vCommonWith (common probes), a window of target g counts only where every gene of
// vCommonWith[g] holds its bases (see CommonWindowMask); the others are counted as
// iNotInEverySequence, right after the composition steps.
SearchResult SearchUniqueProbes(const NonTargets& sequences, const WordIndex& index, const DesignParameters& params,
                                const DerivedValues& derived, IDesignObserver& observer, IMessageSink& messages,
                                int iThreads = 0, SimdPath path = DefaultSimdPath(), bool bSkipBounded = true,
                                std::span<const std::vector<int>> vCommonWith = {});

// Processor seconds per probe-column of the distance screen on full batches of random probes of
// iProbeLength bases: the cost of the work the screen cannot avoid. Measured on the spot, for
// about a twentieth of a second.
double FullPassSecondsPerProbeColumn(int iProbeLength, SimdPath path = DefaultSimdPath());

// The number of search workers for a requested count: 0 means one per core.
int ResolveThreadCount(int iThreads);

// First candidate start of a target of t bases under the 3' limit of the parameters.
int FirstCandidateStart(int t, const DesignParameters& params);

// The windows of a target of t bases from its first candidate start to its end: the measure of
// the search's work on it.
int CandidateWindowCount(int t, const DesignParameters& params);

}  // namespace kestrel
