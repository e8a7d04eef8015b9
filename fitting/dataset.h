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

// The first line is a header. Any number of records; blank lines are skipped. A line throws
// when it has fewer than six fields, a selector that is not a whole number, a signal or
// criterion that is not a number as a whole (blanks and a carriage return around it aside) or
// is out of range for its type, or a similarity outside 0..1. strName names the source in
// error messages.
Dataset ReadDataset(std::istream& in, const std::string& strName);
Dataset ReadDatasetFile(const std::string& strPath);

}  // namespace fitting
