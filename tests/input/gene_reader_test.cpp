/*
 * Checks ReadGenes, the FASTA parser that reads a stream through a buffer of given size and
 * returns named base-code sequences plus notes on the text. Each text is parsed at several buffer
 * sizes, down to one byte, so headers, names and line ends fall across reads. Random texts are
 * compared with ReferenceRead, a plain line-by-line reading. FailingBuffer makes a stream throw
 * mid-read, and the notes test checks header lines, odd residues, the first NUL and the kinds of
 * line end.
 */
#include "input/gene_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "model/nucleotide.h"

namespace kestrel {
namespace {

using NamedSequences = std::vector<std::pair<std::string, std::string>>;

// Turns codes back to letters so that expected sequences can be written as text.
NamedSequences Summarise(const std::vector<Gene>& vGenes) {
    NamedSequences result;
    for (const Gene& gene : vGenes) {
        std::string strLetters;
        for (std::uint8_t byCode : gene.vSeq) strLetters += kCodeLetters[byCode];
        result.emplace_back(gene.strName, strLetters);
    }
    return result;
}

NamedSequences Read(const std::string& strText, std::size_t nBufferBytes = kGeneReadBufferBytes) {
    std::istringstream in(strText);
    return Summarise(ReadGenes(in, nBufferBytes).vGenes);
}

// Small buffers split headers, names and line ends across reads.
constexpr std::size_t kBufferSizes[] = {1, 2, 3, 7, 64, kGeneReadBufferBytes};

struct ReaderCase {
    const char* pszWhat;
    std::string strText;
    NamedSequences expected;
};

TEST(GeneReader, ParsesLinesAlikeForEveryBufferSize) {
    const ReaderCase cases[] = {
        {"preamble before the first header is skipped", "junk line\nACGT\n>g1\nAC\n", {{"g1", "AC"}}},
        {"blank after > gives an empty name", "> words here\nAC\n", {{"", "AC"}}},
        {"name is the first word only", ">g1 some description\nAC\n", {{"g1", "AC"}}},
        {"indented header", " \t>g1\nAC\n", {{"g1", "AC"}}},
        {"lower case codes as upper case", ">g\nacgtACGT\n", {{"g", "ACGTACGT"}}},
        {"every other character is N", ">g\nNnU-1*x\n", {{"g", "NNNNNNN"}}},
        {"every run of a line is appended", ">g\nAC GT\tTT\n", {{"g", "ACGTTT"}}},
        {"a later > on a sequence line is a residue", ">g\nAC >x\n", {{"g", "ACNN"}}},
        {"indented sequence line", ">g\n   ACGT\n", {{"g", "ACGT"}}},
        {"lines join in order", ">g\nAC\nGT\n\n  \nTT\n", {{"g", "ACGTTT"}}},
        {"windows line ends", ">g1 d\r\nAC\r\nGT\r\n>g2\r\nT\r\n", {{"g1", "ACGT"}, {"g2", "T"}}},
        {"carriage return ends a name", ">g\rtail\nA", {{"g", "A"}}},
        {"headers in a row give an empty sequence", ">a\n>b\nAC", {{"a", ""}, {"b", "AC"}}},
        {"header at the end without newline", ">a\nA\n>z", {{"a", "A"}, {"z", ""}}},
        {"names may repeat", ">a\nA\n>a\nT\n", {{"a", "A"}, {"a", "T"}}},
        {"empty file", "", {}},
        {"no header", "ACGT\nTTT\n", {}},
    };
    for (const ReaderCase& c : cases) {
        for (std::size_t nBuffer : kBufferSizes) {
            SCOPED_TRACE(std::string(c.pszWhat) + ", buffer " + std::to_string(nBuffer));
            EXPECT_EQ(Read(c.strText, nBuffer), c.expected);
        }
    }
}

TEST(GeneReader, ReadsLongLinesWhole) {
    // One line of 200000 bases, with no final newline, must come back whole.
    const std::string strSeq(200000, 'G');
    EXPECT_EQ(Read(">long\n" + strSeq), (NamedSequences{{"long", strSeq}}));

    // A header far longer than any line buffer: its tail must not turn into residues.
    const std::string strName(100000, 'n');
    const std::string strDescription(70000, 'A');
    EXPECT_EQ(Read(">" + strName + " " + strDescription + "\nTT\n", 4096), (NamedSequences{{strName, "TT"}}));
}

// The line-by-line reading the parser must agree with.
NamedSequences ReferenceRead(const std::string& strText) {
    // Blank means a space or any of tab, line feed, vertical tab, form feed and carriage return,
    // so the CR that getline leaves from a Windows line end is dropped.
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    NamedSequences genes;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);) {
        std::size_t i = 0;
        while (i < strLine.size() && isBlank(strLine[i])) ++i;
        if (i == strLine.size()) continue;
        if (strLine[i] == '>') {
            std::size_t j = i + 1;
            while (j < strLine.size() && !isBlank(strLine[j])) ++j;
            genes.emplace_back(strLine.substr(i + 1, j - i - 1), "");
        } else if (!genes.empty()) {
            for (char c : strLine.substr(i))
                if (!isBlank(c)) genes.back().second += kCodeLetters[EncodeBase(c)];
        }
    }
    return genes;
}

TEST(GeneReader, AgreesWithLineByLineReadingOnRandomText) {
    // Sixteen characters with repeats: '>' has a 2 in 16 chance and '\n' 3 in 16, so headers and
    // line breaks come up often.
    const std::string strAlphabet = ">>AcgTNx  \t\r\n\n\n\v";
    std::mt19937 rng(20240611);
    // Runs 300 rounds of 0 to 400 characters with buffers of 1 to 40 bytes. ASSERT stops at the
    // first mismatch, whose round and buffer the trace names.
    for (int iRound = 0; iRound < 300; ++iRound) {
        std::string strText(std::uniform_int_distribution<int>(0, 400)(rng), ' ');
        for (char& c : strText) c = strAlphabet[rng() % strAlphabet.size()];
        const std::size_t nBuffer = std::uniform_int_distribution<std::size_t>(1, 40)(rng);
        SCOPED_TRACE("round " + std::to_string(iRound) + ", buffer " + std::to_string(nBuffer));
        ASSERT_EQ(Read(strText, nBuffer), ReferenceRead(strText));
    }
}

// Hands out its text in pieces of a fixed size, then fails like a broken disk.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::string strText, std::size_t nPiece) : m_strText(std::move(strText)), m_nPiece(nPiece) {}

protected:
    // Points the get area at the next m_nPiece characters, fewer at the end, and returns the first
    // of them. Once all are handed out it throws instead of returning eof, and the test expects
    // the stream to end up bad.
    int_type underflow() override {
        if (m_nDelivered >= m_strText.size()) throw std::ios_base::failure("read error");
        char* p = m_strText.data() + m_nDelivered;
        m_nDelivered = std::min(m_nDelivered + m_nPiece, m_strText.size());
        setg(p, p, m_strText.data() + m_nDelivered);
        return traits_type::to_int_type(*p);
    }

private:
    std::string m_strText;
    std::size_t m_nPiece;
    std::size_t m_nDelivered = 0;
};

TEST(GeneReader, ReadErrorKeepsTheGenesReadSoFar) {
    // Whole pieces fill whole reads, so no text is lost with the failing read.
    FailingBuffer buffer(">a\nAC\n>b\nTTTT\n", 7);
    std::istream in(&buffer);
    EXPECT_EQ(Summarise(ReadGenes(in, 7).vGenes), (NamedSequences{{"a", "AC"}, {"b", "TTTT"}}));
    EXPECT_TRUE(in.bad());
}

TEST(GeneReader, NotesTheLinesOfHeadersOddCharactersAndTheFirstNul) {
    // The lines are 1 junk, 2 >a, 3 ACGT, 4 empty, 5 " >b x", 6 AC, 7 GRT-u, 8 YY and 9 >c. Header
    // lines count from 1, and the indented one counts.
    const std::string strText = "junk\n>a\nACGT\n\n >b x\nAC\nGRT-u\nYY\n>c\n";
    for (std::size_t nBuffer : kBufferSizes) {
        SCOPED_TRACE(nBuffer);
        std::istringstream in(strText);
        const GeneFileNotes notes = ReadGenes(in, nBuffer).notes;
        EXPECT_EQ(notes.viHeaderLine, (std::vector<int>{2, 5, 9}));
        EXPECT_EQ(notes.nOddResidues, 5);  // R, -, u, Y, Y; N and n are no odd characters
        EXPECT_EQ(notes.iFirstOddLine, 7);
        EXPECT_EQ(notes.cFirstOdd, 'R');
        EXPECT_EQ(notes.iFirstNulLine, 0);
        EXPECT_EQ(notes.nBytes, static_cast<long long>(strText.size()));
        EXPECT_TRUE(notes.bLineFeed);
        EXPECT_FALSE(notes.bCarriageReturn);

        std::istringstream nul(">a\nAC\n>b\nG" + std::string(1, '\0') + "T\n>c\nA\n");
        const GeneText text = ReadGenes(nul, nBuffer);
        EXPECT_EQ(text.notes.iFirstNulLine, 4);
        EXPECT_EQ(Summarise(text.vGenes), (NamedSequences{{"a", "AC"}, {"b", "G"}})) << "reading stops at the NUL";
    }
    // The text has only carriage returns, so the name ends at the first CR and ACGT stays on the
    // header line.
    std::istringstream mac(">a\rACGT\r");
    const GeneText text = ReadGenes(mac);
    EXPECT_TRUE(text.notes.bCarriageReturn);
    EXPECT_FALSE(text.notes.bLineFeed);
    EXPECT_EQ(Summarise(text.vGenes), (NamedSequences{{"a", ""}})) << "read as written: one line";
}

}  // namespace
}  // namespace kestrel
