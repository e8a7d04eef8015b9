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
    if (result.tmHistogram) return *result.tmHistogram;
    TmDegreeCounts counts;
    for (const ProbeRecord& probe : result.vProbes) counts.Add(probe.dTm);
    return counts.Histogram(result.dTmWindowFrom, result.dTmWindowTo);
}

void TmDegreeCounts::Add(double dTm) {
    m_dMin = m_counts.empty() ? dTm : std::min(m_dMin, dTm);
    m_dMax = m_counts.empty() ? dTm : std::max(m_dMax, dTm);
    ++m_counts[static_cast<int>(std::floor(dTm))];
}

TmHistogram TmDegreeCounts::Histogram(double dWindowFrom, double dWindowTo) const {
    TmHistogram histogram;
    if (m_counts.empty()) return histogram;
    const double dLow = std::max(std::min(m_dMin, dWindowFrom), m_dMin - kMaxWindowReach);
    const double dHigh = std::min(std::max(m_dMax, dWindowTo), m_dMax + kMaxWindowReach);
    histogram.iLow = static_cast<int>(std::floor(dLow));
    const int iHigh = static_cast<int>(std::floor(dHigh)) + 1;
    histogram.vCount.assign(iHigh - histogram.iLow, 0);
    for (const auto& [iDegree, n] : m_counts) histogram.vCount[iDegree - histogram.iLow] = n;
    return histogram;
}

}  // namespace kestrel
