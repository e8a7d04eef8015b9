/*
 * Checks the layer that turns raw bytes into a gene file. ReadGeneStream and ReadGeneFile return a
 * status with the parsed text, ReadGeneText passes decoded text to a callback, and GeneFileError
 * turns a failed file into a message. Gzip input, in one member or several, must read exactly as
 * its plain text. NUL bytes, cut or damaged gzip data and unopenable paths each get their own
 * status.
 */
#include "input/gene_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/gzip.h"
#include "tests/support/scratch_dir.h"

namespace kestrel {
namespace {

using testing::Gzip;

GeneFile Read(const std::string& strBytes) {
    std::istringstream in(strBytes);
    return ReadGeneStream(in);
}

// Holds three records, with a repeated name, a CRLF record and an empty last one. The first 11
// bytes end after AC inside ACGTRN, so the two-member gzip splits a sequence line.
const std::string kText = ">a first\nACGTRN\n>b\r\nTTGG\r\n>a\n";

TEST(GeneFile, GzipReadsAsThePlainTextInOneOrMoreMembers) {
    const GeneFile plain = Read(kText);
    ASSERT_EQ(plain.status, GeneFileStatus::Read);
    ASSERT_EQ(plain.text.vGenes.size(), 3u);
    for (const std::string& strGzip : {Gzip(kText), Gzip(kText.substr(0, 11)) + Gzip(kText.substr(11))}) {
        const GeneFile unzipped = Read(strGzip);
        EXPECT_EQ(unzipped.status, GeneFileStatus::Read);
        EXPECT_EQ(unzipped.text.vGenes, plain.text.vGenes);
        EXPECT_EQ(unzipped.text.notes, plain.text.notes);
    }
}

// The text whose hash a shard records: the bytes of a plain stream, the decompressed ones of gzip.
TEST(GeneFile, TextIsThePlainBytesWhetherOrNotGzipped) {
    struct Case {
        const char* pszName;
        std::string strBytes;
        bool bRead;
    } const cases[] = {
        {"plain", kText, true},
        {"gzip", Gzip(kText), true},
        {"two gzip members", Gzip(kText.substr(0, 11)) + Gzip(kText.substr(11)), true},
        {"a plain text longer than one piece", std::string(200000, 'A'), true},
        {"gzip cut short", Gzip(kText).substr(0, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::istringstream in(c.strBytes);
        std::string strText;
        EXPECT_EQ(ReadGeneText(in, [&](std::string_view str) { strText += str; }), c.bRead);
        // Input starting with the two gzip magic bytes must give back kText, and anything else its
        // own bytes, gathered by appending every piece the callback receives.
        if (c.bRead) EXPECT_EQ(strText, c.strBytes.starts_with("\x1f\x8b") ? kText : c.strBytes);
    }
}

TEST(GeneFile, RefusesNulBytesAndDamagedGzipData) {
    const std::string strNul = ">a\nAC\n" + std::string(1, '\0') + "GT\n";
    std::string strFlipped = Gzip(kText);
    // XOR with 0x55 flips four bits of the middle byte, damaging the data without shortening it.
    strFlipped[strFlipped.size() / 2] ^= 0x55;
    struct Case {
        const char* pszWhat;
        std::string strBytes;
        GeneFileStatus status;
        std::string strError;
    } const cases[] = {
        {"NUL in plain text", strNul, GeneFileStatus::NotText, "genes: not a text gene file (a NUL byte on line 3)"},
        {"NUL in gzip text", Gzip(strNul), GeneFileStatus::NotText, "genes: not a text gene file"},
        {"gzip cut short", Gzip(kText).substr(0, 20), GeneFileStatus::DamagedGzip, "genes: the gzip data ends early"},
        {"gzip damaged", strFlipped, GeneFileStatus::DamagedGzip, "genes: damaged gzip data"},
        {"gzip magic alone", "\x1f\x8b", GeneFileStatus::DamagedGzip, "genes: the gzip data ends early"},
        {"one magic byte is text", "\x1f", GeneFileStatus::Read, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const GeneFile file = Read(c.strBytes);
        EXPECT_EQ(file.status, c.status);
        // starts_with lets the gzip NUL case match without a line number. The empty expected
        // message of the last case matches any text.
        EXPECT_TRUE(GeneFileError("genes", file).starts_with(c.strError)) << GeneFileError("genes", file);
    }
}

TEST(GeneFile, NamesWhyAFileCannotBeOpened) {
    testing::ScratchDir dir;
    // A missing file and a folder both count as unopenable, each with a reason.
    for (const std::string& strPath : {dir.File("missing.fa"), dir.Path().string()}) {
        const GeneFile file = ReadGeneFile(strPath);
        EXPECT_EQ(file.status, GeneFileStatus::CannotOpen);
        EXPECT_FALSE(file.strReason.empty());
    }
    const GeneFile file = ReadGeneFile(dir.Write("genes.fa.gz", Gzip(kText)));
    EXPECT_EQ(file.status, GeneFileStatus::Read);
    EXPECT_EQ(file.text.vGenes.size(), 3u);
}

}  // namespace
}  // namespace kestrel
