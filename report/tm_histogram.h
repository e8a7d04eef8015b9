#pragma once
#include <map>

#include "model/design_result.h"

namespace kestrel {

// The Tm of every record of the search in bins of one degree, from the lowest Tm or the kept
// window's start (whichever is lower) to the highest Tm or the window's end; toward the window
// the bins reach at most 50 degrees beyond the records. A result that holds its selected records
// only carries its histogram.
TmHistogram TmDegreeHistogram(const DesignResult& result);

// The Tm of records counted by whole degree as they come: a histogram without the records.
class TmDegreeCounts {
public:
    void Add(double dTm);
    TmHistogram Histogram(double dWindowFrom, double dWindowTo) const;

private:
    std::map<int, int> m_counts;  // by the degree below the Tm
    double m_dMin = 0.0;
    double m_dMax = 0.0;
};

}  // namespace kestrel
