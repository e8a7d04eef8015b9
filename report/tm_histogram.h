#pragma once
#include <vector>

#include "model/design_result.h"

namespace kestrel {

// The Tm of every record of the search in bins of one degree, from the lowest Tm or the kept
// window's start (whichever is lower) to the highest Tm or the window's end; toward the window
// the bins reach at most 50 degrees beyond the records.
struct TmHistogram {
    int iLow = 0;             // bin i holds Tm from iLow + i up to iLow + i + 1
    std::vector<int> vCount;  // empty when the search made no record
};

TmHistogram TmDegreeHistogram(const DesignResult& result);

}  // namespace kestrel
