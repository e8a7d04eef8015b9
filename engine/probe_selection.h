#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/tm_marks.h"
#include "host/design_observer.h"
#include "model/design_parameters.h"
#include "model/gene.h"
#include "model/probe_record.h"

namespace kestrel {

struct TmInterval {
    double dFrom = 0.0;
    double dTo = 0.0;
};

// Which selected records the melting-temperature step keeps, and the interval it reports.
struct TmStep {
    enum class Rule { KeepAll, BestWindow, Range };
    Rule rule = Rule::KeepAll;
    TmInterval window;
    double dTmRange = 0.0;  // BestWindow: the window's width from window.dFrom

    bool Keeps(double dTm) const;
    // KeepAll leaves the genes' probe flags as they are; the others set them to the genes that
    // keep a selected record.
    bool RewritesFlags() const { return rule != Rule::KeepAll; }
};

// The Tm window of dTmRange degrees that serves the most genes among the marks of the selected
// records (ties: the window whose probes start in more 8-base cells, first such window wins);
// KeepAll when all marks already lie within dTmRange (the window from the lowest Tm on) or there
// is none (an empty interval at 0). The caller checks marks.Failure() afterwards.
TmStep BestTmWindow(TmMarks& marks, const std::vector<Gene>& vGenes, double dTmRange, IDesignObserver& observer);

// The step that keeps the selected records with Tm within [dTmFrom, dTmTo].
TmStep TmRangeStep(double dTmFrom, double dTmTo);

// Deselects the selected records of vProbes whose Tm the step does not keep; true when one of
// them stays selected.
bool ApplyTmStep(std::span<ProbeRecord> vProbes, const TmStep& step);

// Keeps selected only the probes of the Tm window of dTmRange degrees that serves the most genes
// (ties: the window whose probes start in more 8-base cells, first such window wins) and rewrites
// the probe flags of the genes (one per gene) to 1 exactly for the genes with a probe in that
// window. Nothing changes when all selected Tm values already lie within dTmRange. Returns the
// window, from its lowest Tm on; without a selected probe, an empty interval at 0.
TmInterval SelectBestTmWindow(std::vector<ProbeRecord>& vProbes, const std::vector<Gene>& vGenes,
                              std::vector<std::uint8_t>& vbyProbeFlags, double dTmRange, IDesignObserver& observer);

// Deselects every selected probe whose Tm lies outside [dTmFrom, dTmTo] and rewrites the probe
// flags of the genes (one per gene) to 1 exactly for the genes that keep a selected probe.
void FilterTmRange(std::vector<ProbeRecord>& vProbes, std::vector<std::uint8_t>& vbyProbeFlags, double dTmFrom,
                   double dTmTo);

// Score of x on the curve through the Fair, Good and Best levels of one criterion
// (params.dScoreFair, dScoreGood, dScoreBest); the levels may run either way.
double ScoreCurve(double dFair, double dGood, double dBest, double x, const DesignParameters& params);

// The selected records that a per-target selection deselected, by reason.
struct SelectionCounts {
    int iTooClose = 0;   // within dMinProbeDistance bases or edits of a better pick
    int iOverLimit = 0;  // ranked after the iMaxProbesPerTarget-th pick
};

// Ranks the records [iFirst, iEnd) of one target gene in place, best first, and keeps selected
// up to iMaxProbesPerTarget of them that lie at least dMinProbeDistance bases and edits apart.
SelectionCounts SelectTargetProbes(std::vector<ProbeRecord>& vProbes, int iFirst, int iEnd, const Gene& gene,
                                   const DesignParameters& params, double dMinProbeDistance);

}  // namespace kestrel
