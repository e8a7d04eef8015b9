/*
 * Reads a tab-separated dataset into a list of records and a flat array of criteria. ReadDataset
 * skips the header and blank lines, splits each line at tabs and reads the name, selector, signal
 * and three criteria. Any malformed line throws a DatasetError naming the source, the line and the
 * field. ReadDatasetFile opens the file and turns a failure to open or read it into a DatasetError
 * carrying the system's reason.
 */
#include "fitting/dataset.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fitting/number_text.h"

namespace fitting {
namespace {

// Fields after the sixth are ignored.
constexpr int kFieldCount = 6;
constexpr int kSimilarityField = 3;  // a fraction; the criteria follow it
constexpr std::array<const char*, kFieldCount> kFieldNames = {"name",       "selector", "signal",
                                                              "similarity", "stretch",  "free energy"};

// Empty fields are kept: "a\t\tb" gives three fields with an empty middle one, and a trailing tab
// gives an empty last field.
std::vector<std::string> SplitTabs(const std::string& strLine) {
    std::vector<std::string> vFields;
    std::size_t iStart = 0;
    for (;;) {
        const std::size_t iTab = strLine.find('\t', iStart);
        vFields.push_back(strLine.substr(iStart, iTab - iStart));
        if (iTab == std::string::npos) return vFields;
        iStart = iTab + 1;
    }
}

// iField counts from 0, but the message counts from 1.
std::string Where(const std::string& strName, int iLine, int iField) {
    std::ostringstream out;
    out << strName << ", line " << iLine << ": field " << iField + 1 << " (" << kFieldNames[iField] << ")";
    return out.str();
}

[[noreturn]] void Refuse(const std::vector<std::string>& vFields, int iField, const std::string& strName, int iLine,
                         const char* szWhy) {
    throw DatasetError(Where(strName, iLine, iField) + " \"" + std::string(TrimBlanks(vFields[iField])) + "\" " +
                       szWhy);
}

int ReadSelector(const std::vector<std::string>& vFields, const std::string& strName, int iLine) {
    const NumberRead<long long> read = ReadWhole(vFields[1], INT_MIN, INT_MAX);
    if (!read) Refuse(vFields, 1, strName, iLine, FaultText(read.fault));
    return static_cast<int>(read.value);
}

float ReadValue(const std::vector<std::string>& vFields, int iField, const std::string& strName, int iLine) {
    const NumberRead<float> read = ReadReal(vFields[iField]);
    if (!read) Refuse(vFields, iField, strName, iLine, FaultText(read.fault));
    return read.value;
}

}  // namespace

Dataset ReadDataset(std::istream& in, const std::string& strName) {
    Dataset data;
    std::string strLine;
    std::getline(in, strLine);  // the header, whatever it holds
    for (int iLine = 2; std::getline(in, strLine); ++iLine) {
        if (TrimBlanks(strLine).empty()) continue;
        const std::vector<std::string> vFields = SplitTabs(strLine);
        if (vFields.size() < kFieldCount)
            throw DatasetError(Where(strName, iLine, static_cast<int>(vFields.size())) + " is missing");
        DatasetRecord record;
        record.sName = vFields[0];
        record.iSelector = ReadSelector(vFields, strName, iLine);
        record.fSignal = ReadValue(vFields, 2, strName, iLine);
        const float fSimilarity = ReadValue(vFields, kSimilarityField, strName, iLine);
        if (fSimilarity < 0.0f || fSimilarity > 1.0f)
            Refuse(vFields, kSimilarityField, strName, iLine, "is not between 0 and 1");
        // The criteria go in as similarity, stretch, free energy, three per record, which is what
        // vCriteria[3 * i + k] relies on.
        data.vCriteria.push_back(fSimilarity);
        for (int iField = kSimilarityField + 1; iField < kFieldCount; ++iField)
            data.vCriteria.push_back(ReadValue(vFields, iField, strName, iLine));
        data.vRecords.push_back(std::move(record));
    }
    return data;
}

Dataset ReadDatasetFile(const std::string& strPath) {
    const auto cannotOpen = [&strPath](int iErrno) {
        return DatasetError("file not found or can not open\n" + strPath + ": " + std::strerror(iErrno));
    };
    // errno is cleared first so that a value left by an earlier call is not reported; ENOENT
    // stands in when the open fails without setting errno.
    errno = 0;
    std::ifstream in(strPath, std::ios::binary);
    if (!in) throw cannotOpen(errno != 0 ? errno : ENOENT);
    errno = 0;
    Dataset data = ReadDataset(in, strPath);
    // A folder opens as a stream here but fails at its first read.
    if (in.bad()) throw cannotOpen(errno != 0 ? errno : EIO);
    return data;
}

}  // namespace fitting
