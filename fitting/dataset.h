#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fitting {

inline constexpr int kCriterionCount = 3;

struct DatasetRecord {
    std::string sName;
    int iSelector = 0;
    float fSignal = 0.0f;
};

// Records in file order; criterion k of record i is vCriteria[3 * i + k].
struct Dataset {
    std::vector<DatasetRecord> vRecords;
    std::vector<float> vCriteria;
};

// A dataset that cannot be opened or holds a malformed line; what() is the user's message,
// "file not found or can not open" with a second line naming the path and the reason.
class DatasetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first line is a header. Any number of records; blank lines are skipped; a line with
// fewer than six fields or a selector, signal or criterion that does not begin with a number
// or is out of range for its type throws. strName names the source in error messages.
Dataset ReadDataset(std::istream& in, const std::string& strName);
Dataset ReadDatasetFile(const std::string& strPath);

}  // namespace fitting
