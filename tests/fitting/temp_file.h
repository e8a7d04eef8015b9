#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

// A path in the temporary folder that no other test, running in parallel, uses.
inline std::string TempPath(const std::string& strName) {
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "fitting_" + std::to_string(::getpid()) + "_" + pTest->test_suite_name() + "_" +
           pTest->name() + "_" + strName;
}

// Writes strText byte for byte to a file in the test's temporary folder and returns its path.
inline std::string WriteTempFile(const std::string& strName, const std::string& strText) {
    const std::string strPath = TempPath(strName);
    std::ofstream(strPath, std::ios::binary) << strText;
    return strPath;
}
