#include "report/tm_histogram.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

// How far beyond the records' Tm the bins reach toward the kept window: a window typed as
// 85 to 1e12 degrees must not ask for a bin per degree.
constexpr double kMaxWindowReach = 50.0;

}  // namespace

TmHistogram TmDegreeHistogram(const DesignResult& result) {
    TmHistogram histogram;
    if (result.vProbes.empty()) return histogram;
    const auto [itMin, itMax] =
        std::minmax_element(result.vProbes.begin(), result.vProbes.end(),
                            [](const ProbeRecord& a, const ProbeRecord& b) { return a.dTm < b.dTm; });
    const double dLow = std::max(std::min(itMin->dTm, result.dTmWindowFrom), itMin->dTm - kMaxWindowReach);
    const double dHigh = std::min(std::max(itMax->dTm, result.dTmWindowTo), itMax->dTm + kMaxWindowReach);
    histogram.iLow = static_cast<int>(std::floor(dLow));
    const int iHigh = static_cast<int>(std::floor(dHigh)) + 1;
    histogram.vCount.assign(iHigh - histogram.iLow, 0);
    for (const ProbeRecord& probe : result.vProbes)
        ++histogram.vCount[static_cast<int>(std::floor(probe.dTm)) - histogram.iLow];
    return histogram;
}

}  // namespace kestrel
