// Times a 10-fold automatic run of the estimator with both ways of counting the negatives
// of every combination of cut-offs, on made-up datasets of two sizes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "fitting/estimator.h"

namespace {

fitting::Dataset MakeDataset(int n) {
    std::mt19937 generator(4242);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    fitting::Dataset data;
    for (int i = 0; i < n; ++i) {
        const float fSim = 0.45f + 0.55f * unit(generator);
        const float fStr = static_cast<float>(static_cast<int>(6.0f + 39.0f * unit(generator)));
        const float fErg = -75.0f * unit(generator);
        const float fSignal = (fSim - 0.45f) + fStr / 80.0f - fErg / 150.0f + 0.4f * unit(generator);
        data.vRecords.push_back({std::to_string(i), 1, fSignal});
        data.vCriteria.insert(data.vCriteria.end(), {fSim, fStr, fErg});
    }
    return data;
}

// Seconds for one run; the report is checked to be the same for both methods.
double TimeRun(const fitting::Dataset& data, fitting::CountMethod method, std::string& strReport) {
    const fitting::EstimatorSettings settings = {0.85f, 0.2f, -1.0f, fitting::Option::Automatic, true, -1};
    fitting::ParameterEstimator estimator(settings, method);
    estimator.SetDataset(data);
    std::ostringstream out;
    const auto start = std::chrono::steady_clock::now();
    estimator.Run(out, 1);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    strReport = out.str();
    return elapsed.count();
}

// The plain path counts every record for every combination, so its time grows linearly with
// the records; above this size it is timed on the first records only and scaled up.
constexpr int kPlainLimit = 10000;

fitting::Dataset Head(const fitting::Dataset& data, int n) {
    fitting::Dataset head;
    head.vRecords.assign(data.vRecords.begin(), data.vRecords.begin() + n);
    head.vCriteria.assign(data.vCriteria.begin(), data.vCriteria.begin() + 3 * n);
    return head;
}

}  // namespace

// Arguments: record counts to time (default 1000 and 100000).
int main(int argc, char** argv) {
    std::vector<int> vSizes;
    for (int i = 1; i < argc; ++i) vSizes.push_back(std::atoi(argv[i]));
    if (vSizes.empty()) vSizes = {1000, 100000};
    std::printf("records\ttable s\tscan s\tscan/table\n");
    for (int n : vSizes) {
        const fitting::Dataset data = MakeDataset(n);
        std::string strTable, strScan;
        const double dTable = TimeRun(data, fitting::CountMethod::Table, strTable);
        if (n <= kPlainLimit) {
            const double dScan = TimeRun(data, fitting::CountMethod::Scan, strScan);
            std::printf("%d\t%.3f\t%.3f\t%.1f%s\n", n, dTable, dScan, dScan / dTable,
                        strTable == strScan ? "" : "\tREPORTS DIFFER");
        } else {
            const double dScan =
                TimeRun(Head(data, kPlainLimit), fitting::CountMethod::Scan, strScan) * n / kPlainLimit;
            std::printf("%d\t%.3f\t~%.0f\t~%.0f\t(scan timed on %d records and scaled)\n", n, dTable, dScan,
                        dScan / dTable, kPlainLimit);
        }
        std::fflush(stdout);
    }
    return 0;
}
