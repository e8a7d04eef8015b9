#pragma once

#include <fstream>
#include <string>

#include <gtest/gtest.h>

// Writes strText byte for byte to a file in the test's temporary folder and returns its path.
inline std::string WriteTempFile(const std::string& strName, const std::string& strText) {
    const std::string strPath = ::testing::TempDir() + "fitting_" + strName;
    std::ofstream(strPath, std::ios::binary) << strText;
    return strPath;
}
