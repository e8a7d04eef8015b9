#pragma once
#include <vector>

#include "model/design_parameters.h"
#include "model/gene.h"
#include "model/window_steps.h"

namespace kestrel {

// Limits of the composition filters, in bases.
struct FilterLimits {
    int iProbeLength = 0;
    int iMaxSingleBaseCount = 0;  // this many bases of one kind fail a window
    int iGcMaxCount = 0;          // more G+C than this fails
    int iGcMinCount = 0;          // less G+C than this fails
    int iSelfRunLength = 0;       // a run of this many equal bases fails every window holding it
    int iSelfContigMatch = 0;     // a word of this length occurring twice fails the window
};

// The limits of the parameters, their counts taken from the run's derived values.
FilterLimits MakeFilterLimits(const DesignParameters& params, const DerivedValues& derived);

// The composition mask of a gene: bit k set when the window of iProbeLength bases at k passes the
// composition, N, single-base run and repeated-word tests. Starts from n - L on are not tested
// for composition or repeated words; they are never candidates.
std::vector<bool> BuildFilterMask(const Gene& gene, const FilterLimits& limits);

// The same tests with their verdict for every start: Kept when the window passes, otherwise the
// first of SingleBase, GcContent, BaseN, BaseRun, RepeatedWord that fails it.
std::vector<WindowStep> FilterVerdicts(const Gene& gene, const FilterLimits& limits);

}  // namespace kestrel
