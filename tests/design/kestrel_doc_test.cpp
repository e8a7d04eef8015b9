/*
 * Checks how CKestrelDoc opens gene files: a successful open replaces the genes and stores the
 * path, OnNewDocument keeps both, and an empty file opens with no genes and no message. A failed
 * open, whether the file is missing, a folder, or holds NUL bytes, still stores the path, reports
 * one message and keeps the genes that were loaded before.
 */
#include "design/kestrel_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/recorders.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

class KestrelDocOpen : public ::testing::Test {
protected:
    std::string WriteFile(const std::string& strName, const std::string& strText) {
        return m_dir.Write(strName, strText);
    }

    std::vector<std::string> GeneNames() const {
        std::vector<std::string> names;
        for (const Gene& gene : doc.vGenes) names.push_back(gene.strName);
        return names;
    }

    testing::ScratchDir m_dir;
    testing::RecordingMessages sink;
    // The sink is declared before doc, so it is constructed first and already exists when doc
    // takes it.
    CKestrelDoc doc{sink};
};

TEST_F(KestrelDocOpen, SecondOpenReplacesAndNewKeepsTheGenes) {
    const std::string strFirst = WriteFile("first.fa", ">a\nACGT\n>b\nTT\n");
    ASSERT_TRUE(doc.OnOpenDocument(strFirst));
    EXPECT_EQ(doc.strInputPath, strFirst);
    EXPECT_EQ(GeneNames(), (std::vector<std::string>{"a", "b"}));
    // The expected codes for ACGT are 0, 3, 2 and 1.
    EXPECT_EQ(doc.vGenes[0].vSeq, (std::vector<std::uint8_t>{0, 3, 2, 1}));

    const std::string strSecond = WriteFile("second.fa", ">c\nG\n");
    ASSERT_TRUE(doc.OnOpenDocument(strSecond));
    EXPECT_EQ(GeneNames(), std::vector<std::string>{"c"});

    // A new document keeps both the genes and the input path of the last open.
    doc.OnNewDocument();
    EXPECT_EQ(GeneNames(), std::vector<std::string>{"c"});
    EXPECT_EQ(doc.strInputPath, strSecond);

    // An empty file is a valid file with no genes: the open succeeds and no message is shown.
    ASSERT_TRUE(doc.OnOpenDocument(WriteFile("empty.fa", "")));
    EXPECT_EQ(doc.GeneCount(), 0);
    EXPECT_TRUE(sink.vMessages.empty());
}

TEST_F(KestrelDocOpen, FailedOpenStoresThePathAndKeepsTheGenes) {
    ASSERT_TRUE(doc.OnOpenDocument(WriteFile("genes.fa", ">a\nACGT\n")));
    const std::filesystem::path subdirectory = m_dir.Path() / "subdirectory";
    std::filesystem::create_directories(subdirectory);
    // Each case pairs a path with the system error text expected in its message.
    const std::pair<std::string, std::string> cases[] = {{m_dir.File("missing.fa"), "No such file or directory"},
                                                         {subdirectory.string(), "Is a directory"}};
    for (const auto& [strPath, strReason] : cases) {
        SCOPED_TRACE(strPath);
        sink.vMessages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(strPath));
        // The path is stored even though the open failed.
        EXPECT_EQ(doc.strInputPath, strPath);
        EXPECT_EQ(sink.vMessages, std::vector<std::string>{"File Open Failed\n" + strPath + ": " + strReason});
        EXPECT_EQ(GeneNames(), std::vector<std::string>{"a"});
    }
}

TEST_F(KestrelDocOpen, FileWithNulBytesIsRefusedAndKeepsTheGenes) {
    ASSERT_TRUE(doc.OnOpenDocument(WriteFile("genes.fa", ">a\nACGT\n")));
    // The length is passed so the embedded NUL bytes stay in the string; built from the literal
    // alone it would end at the first NUL.
    const std::string strBinary = WriteFile("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_FALSE(doc.OnOpenDocument(strBinary));
    EXPECT_EQ(sink.vMessages, std::vector<std::string>{strBinary + ": not a text gene file (a NUL byte on line 3)"});
    EXPECT_EQ(GeneNames(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace kestrel
