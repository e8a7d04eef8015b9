#include "report/tm_histogram.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

TmHistogram TmDegreeHistogram(const DesignResult& result) {
    TmHistogram histogram;
    if (result.vProbes.empty()) return histogram;
    const auto [itMin, itMax] =
        std::minmax_element(result.vProbes.begin(), result.vProbes.end(),
                            [](const ProbeRecord& a, const ProbeRecord& b) { return a.dTm < b.dTm; });
    histogram.iLow = static_cast<int>(std::floor(std::min(itMin->dTm, result.dTmWindowFrom)));
    const int iHigh = static_cast<int>(std::floor(std::max(itMax->dTm, result.dTmWindowTo))) + 1;
    histogram.vCount.assign(iHigh - histogram.iLow, 0);
    for (const ProbeRecord& probe : result.vProbes)
        ++histogram.vCount[static_cast<int>(std::floor(probe.dTm)) - histogram.iLow];
    return histogram;
}

}  // namespace kestrel
