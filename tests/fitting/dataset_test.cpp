/*
 * Tests the dataset reader on in-memory text through Parse and on scratch files through
 * ReadDatasetFile. The first line is always skipped as a header, and blank lines are skipped but
 * still counted. Each record keeps name, selector and signal, while similarity, stretch and free
 * energy go into vCriteria, three per record in column order. A bad line throws DatasetError
 * naming the file, the line, and the field's number and column.
 */
#include "fitting/dataset.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/scratch_dir.h"

namespace fitting {
namespace {

// "data.tsv" is only the name shown in error messages.
Dataset Parse(const std::string& strText) {
    std::istringstream in(strText);
    return ReadDataset(in, "data.tsv");
}

// vCriteria holds 0.85, 17, -25.3 for probe1, then 0.5, 12.5, 4 for probe2. Columns past the sixth
// are ignored.
TEST(DatasetReader, ReadsColumnsAndSkipsAnyHeader) {
    const Dataset data = Parse(
        "p0\t7\t0.5\t0.1\t11\t-1.0\n"  // a data line as header is still a header
        "probe1\t50\t0.125\t0.85\t17\t-25.3\textra\tcolumns\n"
        "probe2\t-3\t2e-2\t 0.5 \t12.5\t4");
    ASSERT_EQ(data.vRecords.size(), 2u);
    EXPECT_EQ(data.vRecords[0].sName, "probe1");
    EXPECT_EQ(data.vRecords[0].iSelector, 50);
    EXPECT_EQ(data.vRecords[0].fSignal, 0.125f);
    EXPECT_EQ(data.vRecords[1].iSelector, -3);
    EXPECT_EQ(data.vRecords[1].fSignal, 0.02f);
    const std::vector<float> vExpected = {0.85f, 17.0f, -25.3f, 0.5f, 12.5f, 4.0f};
    EXPECT_EQ(data.vCriteria, vExpected);
}

TEST(DatasetReader, CarriageReturnsAndBlankLinesAreHarmless) {
    const Dataset data = Parse("h\r\na\t1\t0.1\t0.6\t20\t-30\r\n\r\n   \n\nb\t2\t0.2\t0.7\t21\t-31\r\n");
    ASSERT_EQ(data.vRecords.size(), 2u);
    // Index 2 is the first record's free energy and index 5 the second's, three criteria per
    // record.
    EXPECT_EQ(data.vCriteria[2], -30.0f);
    EXPECT_EQ(data.vCriteria[5], -31.0f);
    EXPECT_EQ(data.vRecords[1].sName, "b");
}

// Blanks, a plus sign, ".5", "5." and exponents are accepted, and similarity may be exactly 0 or
// 1.
TEST(DatasetReader, NumbersWithBlanksSignsAndBoundsAround) {
    struct Case {
        const char* szLine;
        int iSelector;
        float fSignal;
        float fSimilarity;
    };
    const Case kCases[] = {
        {"p\t 7 \t 0.5 \t0\t10\t-1\r", 7, 0.5f, 0.0f},
        {"p\t+7\t+.5\t1\t10\t-1", 7, 0.5f, 1.0f},
        {"p\t-7\t5.\t1.0\t10\t-1 \r", -7, 5.0f, 1.0f},
        {"p\t0\t-2e-2\t0.25\t10\t1e1", 0, -0.02f, 0.25f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szLine);
        const Dataset data = Parse(std::string("header\n") + c.szLine + "\n");
        ASSERT_EQ(data.vRecords.size(), 1u);
        EXPECT_EQ(data.vRecords[0].iSelector, c.iSelector);
        EXPECT_EQ(data.vRecords[0].fSignal, c.fSignal);
        EXPECT_EQ(data.vCriteria[0], c.fSimilarity);
    }
}

TEST(DatasetReader, HeaderOnlyAndEmptyInputsGiveNoRecords) {
    // A header without a line end, or nothing at all, gives an empty dataset rather than an error.
    for (const char* szText : {"", "header only", "header\n"}) {
        SCOPED_TRACE(szText);
        EXPECT_TRUE(Parse(szText).vRecords.empty());
    }
}

TEST(DatasetReader, ReadsBeyondAThousandRecords) {
    std::string strText = "header\n";
    for (int i = 0; i < 3000; ++i) strText += "p\t" + std::to_string(i) + "\t1\t0.5\t10\t-1\n";
    const Dataset data = Parse(strText);
    ASSERT_EQ(data.vRecords.size(), 3000u);
    EXPECT_EQ(data.vRecords.back().iSelector, 2999);
    // 9000 criteria is three per record for 3000 records.
    EXPECT_EQ(data.vCriteria.size(), 9000u);
}

TEST(DatasetReader, MalformedLineNamesFileLineAndField) {
    struct Case {
        const char* szLine;
        const char* szMessage;
    };
    const Case kCases[] = {
        {"p\t1\t0.1\t0.5\t10", "data.tsv, line 3: field 6 (free energy) is missing"},
        {"p", "data.tsv, line 3: field 2 (selector) is missing"},
        {"p\tone\t0.1\t0.5\t10\t-1", "data.tsv, line 3: field 2 (selector) \"one\" is not a number"},
        {"p\t1\t\t0.5\t10\t-1", "data.tsv, line 3: field 3 (signal) \"\" is not a number"},
        {"p\t1\t0.1\tx0.5\t10\t-1", "data.tsv, line 3: field 4 (similarity) \"x0.5\" is not a number"},
        {"p\t1\t0.1\t0.5\t-\t-1", "data.tsv, line 3: field 5 (stretch) \"-\" is not a number"},
        {"p\t1\t0.1\t0.5\t10\t\r", "data.tsv, line 3: field 6 (free energy) \"\" is not a number"},
        // A number counts only as the whole field.
        {"p\t1\t0,3\t0.5\t10\t-1", "data.tsv, line 3: field 3 (signal) \"0,3\" is not a number"},
        {"p\t1\t0.05xyz\t0.5\t10\t-1", "data.tsv, line 3: field 3 (signal) \"0.05xyz\" is not a number"},
        {"p\t1\t0.1\t0.5\t1 2\t-1", "data.tsv, line 3: field 5 (stretch) \"1 2\" is not a number"},
        {"p\t1\t0.1\t0.5\t10\t-1-\r", "data.tsv, line 3: field 6 (free energy) \"-1-\" is not a number"},
        {"p\t1\tnan\t0.5\t10\t-1", "data.tsv, line 3: field 3 (signal) \"nan\" is not a number"},
        {"p\t1\t0.1\t0.5\t10\t-inf", "data.tsv, line 3: field 6 (free energy) \"-inf\" is not a number"},
        {"p\t1\t0.1\t0.5\t0x10\t-1", "data.tsv, line 3: field 5 (stretch) \"0x10\" is not a number"},
        {"p\t1\t++1\t0.5\t10\t-1", "data.tsv, line 3: field 3 (signal) \"++1\" is not a number"},
        {"p\t1.5\t0.1\t0.5\t10\t-1", "data.tsv, line 3: field 2 (selector) \"1.5\" is not a whole number"},
        {"p\t1e2\t0.1\t0.5\t10\t-1", "data.tsv, line 3: field 2 (selector) \"1e2\" is not a whole number"},
        {"p\t1x\t0.1\t0.5\t10\t-1", "data.tsv, line 3: field 2 (selector) \"1x\" is not a number"},
        {"p\t1\t0.1\t80\t10\t-1", "data.tsv, line 3: field 4 (similarity) \"80\" is not between 0 and 1"},
        {"p\t1\t0.1\t-0.5\t10\t-1", "data.tsv, line 3: field 4 (similarity) \"-0.5\" is not between 0 and 1"},
        {"p\t1\t0.1\t1.0001\t10\t-1", "data.tsv, line 3: field 4 (similarity) \"1.0001\" is not between 0 and 1"},
        {"p\t99999999999\t0.1\t0.5\t10\t-1", "data.tsv, line 3: field 2 (selector) \"99999999999\" is out of range"},
        {"p\t-3000000000\t0.1\t0.5\t10\t-1", "data.tsv, line 3: field 2 (selector) \"-3000000000\" is out of range"},
        {"p\t1\t1e300\t0.5\t10\t-1", "data.tsv, line 3: field 3 (signal) \"1e300\" is out of range"},
        {"p\t1\t0.1\t0.5\t10\t-1e39", "data.tsv, line 3: field 6 (free energy) \"-1e39\" is out of range"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szLine);
        // A throw of any other type escapes the catch and fails the test.
        try {
            Parse(std::string("header\ngood\t1\t0.1\t0.5\t10\t-1\n") + c.szLine + "\n");
            ADD_FAILURE() << "accepted";
        } catch (const DatasetError& error) {
            EXPECT_EQ(std::string(error.what()), c.szMessage);
        }
    }
}

TEST(DatasetReader, BlankLinesStillCountInLineNumbers) {
    try {
        Parse("header\n\n\t \np\tx\t1\t1\t1\t1\n");
        ADD_FAILURE() << "accepted";
    } catch (const DatasetError& error) {
        EXPECT_NE(std::string(error.what()).find("line 4:"), std::string::npos) << error.what();
    }
}

TEST(DatasetReader, FileOpenFailureAndFileNameInMessages) {
    const kestrel::testing::ScratchDir dir;
    try {
        ReadDatasetFile(dir.File("no_such_dataset.tsv"));
        ADD_FAILURE() << "opened";
    } catch (const DatasetError& error) {
        // An open failure gives two lines: fixed text, then the path with the system's error.
        EXPECT_EQ(std::string(error.what()),
                  "file not found or can not open\n" + dir.File("no_such_dataset.tsv") + ": No such file or directory");
    }
    const std::string strPath = dir.Write("bad.tsv", "h\np\t1\n");
    try {
        ReadDatasetFile(strPath);
        ADD_FAILURE() << "accepted";
    } catch (const DatasetError& error) {
        EXPECT_EQ(std::string(error.what()), strPath + ", line 2: field 3 (signal) is missing");
    }
}

}  // namespace
}  // namespace fitting
