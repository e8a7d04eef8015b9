#include "fitting/dataset.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fitting {
namespace {

constexpr int kFieldCount = 6;
constexpr std::array<const char*, kFieldCount> kFieldNames = {"name",       "selector", "signal",
                                                              "similarity", "stretch",  "free energy"};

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

bool IsBlank(const std::string& strLine) { return strLine.find_first_not_of(" \t\r") == std::string::npos; }

std::string Where(const std::string& strName, int iLine, int iField) {
    std::ostringstream out;
    out << strName << ", line " << iLine << ": field " << iField + 1 << " (" << kFieldNames[iField] << ")";
    return out.str();
}

// Ordinary stream extraction: the leading number counts, the rest of the field is ignored. A
// failed extraction that stored a value other than zero met a number beyond the type's range.
template <typename T>
T ReadNumber(const std::vector<std::string>& vFields, int iField, const std::string& strName, int iLine) {
    std::istringstream in(vFields[iField]);
    T value{};
    if (in >> value) return value;
    const char* szWhy = value != T{} ? "is out of range" : "does not begin with a number";
    throw DatasetError(Where(strName, iLine, iField) + " \"" + vFields[iField] + "\" " + szWhy);
}

}  // namespace

Dataset ReadDataset(std::istream& in, const std::string& strName) {
    Dataset data;
    std::string strLine;
    std::getline(in, strLine);  // the header, whatever it holds
    for (int iLine = 2; std::getline(in, strLine); ++iLine) {
        if (IsBlank(strLine)) continue;
        const std::vector<std::string> vFields = SplitTabs(strLine);
        if (vFields.size() < kFieldCount)
            throw DatasetError(Where(strName, iLine, static_cast<int>(vFields.size())) + " is missing");
        DatasetRecord record;
        record.sName = vFields[0];
        record.iSelector = ReadNumber<int>(vFields, 1, strName, iLine);
        record.fSignal = ReadNumber<float>(vFields, 2, strName, iLine);
        for (int k = 0; k < kCriterionCount; ++k)
            data.vCriteria.push_back(ReadNumber<float>(vFields, 3 + k, strName, iLine));
        data.vRecords.push_back(std::move(record));
    }
    return data;
}

Dataset ReadDatasetFile(const std::string& strPath) {
    const auto cannotOpen = [&strPath](int iErrno) {
        return DatasetError("file not found or can not open\n" + strPath + ": " + std::strerror(iErrno));
    };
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
