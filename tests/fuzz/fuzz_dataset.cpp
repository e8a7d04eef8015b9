// The fitting dataset reader on any text, and a one-fold fit of what it accepts (of every fourth
// input only: the fit's fixed grid costs far more than reading, and reading is the target).
#include <cstdint>
#include <sstream>
#include <string>

#include "fitting/estimator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(pData), nSize));
    fitting::Dataset data;
    try {
        data = fitting::ReadDataset(in, "fuzz.tsv");
    } catch (const fitting::DatasetError&) {
        return 0;
    }
    if (nSize % 4 != 0 || data.vRecords.empty() || data.vRecords.size() > 64) return 0;
    fitting::ParameterEstimator estimator({0.5f, 0.2f, -1.0f, fitting::Option::Automatic, false, -1});
    estimator.SetDataset(std::move(data));
    std::ostringstream out;
    estimator.Run(out, 1);
    return 0;
}
