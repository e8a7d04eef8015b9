/*
 * Turns FASTA-like text into genes with one table lookup per byte and a small state machine that
 * carries over buffer boundaries. ReadGenes reads fixed-size buffers and feeds each to GeneParser,
 * which appends names, residues and header groups straight into the caller's GeneText and records
 * the notes as it goes. A header line moves LineStart to HeaderName and then HeaderRest, and the
 * header ends at its line feed; other lines go to Sequence, or to SkipLine before the first
 * header. Finish must run after the last buffer to close a header that has no final line feed and
 * to size the group list.
 */
#include "input/gene_reader.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "input/group_map.h"
#include "model/nucleotide.h"

namespace kestrel {
namespace {

// Whitespace marker; the byte written for it is never kept, since the output pointer does not
// advance over it.
constexpr std::uint8_t kBlank = 0xFF;
constexpr std::uint8_t kOdd = 0x80;  // marks a character other than A, C, G, T, N; the low bits hold its code

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Residue code of every byte, kBlank for whitespace.
constexpr std::array<std::uint8_t, 256> kResidueCode = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // A byte that EncodeBase maps to N but is not N itself is odd; whitespace is tested first,
        // so blanks never count as odd.
        const bool bOdd = EncodeBase(c) == kBaseN && c != 'N' && c != 'n';
        table[b] = IsBlank(c) ? kBlank : bOdd ? kOdd | kBaseN : EncodeBase(c);
    }
    return table;
}();

// Turns buffers of any size into genes; a line may span any number of buffers.
class GeneParser {
public:
    explicit GeneParser(GeneText& text) : m_vGenes(text.vGenes), m_notes(text.notes) {}

    // False once a NUL byte has been met: the text ends before it.
    bool Feed(const char* p, const char* pEnd) {
        const char* pNul = static_cast<const char*>(std::memchr(p, '\0', pEnd - p));
        if (pNul) {
            m_notes.iFirstNulLine = m_iLine + static_cast<int>(std::count(p, pNul, '\n'));
            pEnd = pNul;
        }
        // Only the bytes before the NUL are counted and parsed.
        m_notes.nBytes += pEnd - p;
        m_notes.bCarriageReturn = m_notes.bCarriageReturn || std::memchr(p, '\r', pEnd - p);
        m_notes.bLineFeed = m_notes.bLineFeed || std::memchr(p, '\n', pEnd - p);
        // Each handler either moves p forward or switches to a state whose handler will, so the
        // loop ends at pEnd.
        while (p < pEnd) {
            switch (m_state) {
                case State::LineStart: p = StartLine(p, pEnd); break;
                case State::HeaderName: p = ReadName(p, pEnd); break;
                case State::HeaderRest: p = ReadDescription(p, pEnd); break;
                case State::Sequence: p = ReadResidues(p, pEnd); break;
                case State::SkipLine: p = SkipLine(p, pEnd); break;
            }
        }
        return pNul == nullptr;
    }

    // At the end of the text: a header on the last line is complete.
    void Finish() {
        if (m_state == State::HeaderName || m_state == State::HeaderRest) EndHeader();
        // When any header named a group, the list is grown to one entry per gene, and genes after
        // the last named group get empty names.
        if (!m_notes.vHeaderGroup.empty()) m_notes.vHeaderGroup.resize(m_vGenes.size());
    }

private:
    enum class State { LineStart, HeaderName, HeaderRest, Sequence, SkipLine };

    const char* StartLine(const char* p, const char* pEnd) {
        // Blank lines between genes are counted here, which keeps m_iLine in step.
        for (; p < pEnd && IsBlank(*p); ++p) m_iLine += *p == '\n';
        if (p == pEnd) return p;
        if (*p == '>') {
            m_vGenes.emplace_back();
            m_notes.viHeaderLine.push_back(m_iLine);
            m_state = State::HeaderName;
            return p + 1;
        }
        // Text before the first header belongs to no gene.
        m_state = m_vGenes.empty() ? State::SkipLine : State::Sequence;
        return p;
    }

    const char* ReadName(const char* p, const char* pEnd) {
        const char* q = p;
        while (q < pEnd && !IsBlank(*q)) ++q;
        m_vGenes.back().strName.append(p, q);
        // A header line of only '>' ends the name at once and leaves the gene unnamed.
        if (q < pEnd) m_state = State::HeaderRest;
        return q;
    }

    // Of the description only the group that it names is kept.
    const char* ReadDescription(const char* p, const char* pEnd) {
        // The description gathers across buffers until its line feed arrives.
        const char* pNewline = static_cast<const char*>(std::memchr(p, '\n', pEnd - p));
        m_strDescription.append(p, pNewline ? pNewline : pEnd);
        if (!pNewline) return pEnd;
        EndHeader();
        m_state = State::LineStart;
        ++m_iLine;
        return pNewline + 1;
    }

    void EndHeader() {
        std::string strGroup = HeaderGroup(m_vGenes.back().strName, m_strDescription);
        m_strDescription.clear();
        // A header naming no group leaves the list untouched; the first one that names a group
        // grows it, and earlier genes get empty strings.
        if (strGroup.empty()) return;
        m_notes.vHeaderGroup.resize(m_vGenes.size());
        m_notes.vHeaderGroup.back() = std::move(strGroup);
    }

    // Appends every non-blank character up to the end of the line, all runs of it.
    const char* ReadResidues(const char* p, const char* pEnd) {
        const char* pNewline = static_cast<const char*>(std::memchr(p, '\n', pEnd - p));
        const char* pStop = pNewline ? pNewline : pEnd;
        std::vector<std::uint8_t>& vSeq = m_vGenes.back().vSeq;
        const std::size_t nOld = vSeq.size();
        // Sizes for the whole line up front and shrinks to what was kept, so each byte costs one
        // table lookup and no branch.
        vSeq.resize(nOld + (pStop - p));
        std::uint8_t* pOut = vSeq.data() + nOld;
        long long nOdd = 0;
        for (const char* q = p; q < pStop; ++q) {
            const std::uint8_t byCode = kResidueCode[static_cast<unsigned char>(*q)];
            *pOut = byCode & ~kOdd;
            pOut += byCode != kBlank;
            // Counts the odd characters for the notes.
            nOdd += byCode == (kOdd | kBaseN);
        }
        vSeq.resize(pOut - vSeq.data());
        if (nOdd > 0) NoteOddResidues(p, pStop, nOdd);
        if (!pNewline) return pEnd;
        m_state = State::LineStart;
        ++m_iLine;
        return pNewline + 1;
    }

    const char* SkipLine(const char* p, const char* pEnd) {
        const char* pNewline = static_cast<const char*>(std::memchr(p, '\n', pEnd - p));
        if (!pNewline) return pEnd;
        m_state = State::LineStart;
        ++m_iLine;
        return pNewline + 1;
    }

    void NoteOddResidues(const char* p, const char* pStop, long long nOdd) {
        // Only the first line with odd characters sets the line and the character reported.
        if (m_notes.nOddResidues == 0) {
            m_notes.iFirstOddLine = m_iLine;
            m_notes.cFirstOdd = *std::find_if(
                p, pStop, [](char c) { return kResidueCode[static_cast<unsigned char>(c)] == (kOdd | kBaseN); });
        }
        m_notes.nOddResidues += nOdd;
    }

    std::vector<Gene>& m_vGenes;
    GeneFileNotes& m_notes;
    State m_state = State::LineStart;
    int m_iLine = 1;
    std::string m_strDescription;  // of the header at hand
};

}  // namespace

GeneText ReadGenes(std::istream& in, std::size_t nBufferBytes) {
    // A zero-byte buffer reads nothing, so no text would be parsed.
    assert(nBufferBytes > 0);
    GeneText text;
    GeneParser parser(text);
    std::vector<char> vBuffer(nBufferBytes);
    // A short last read still feeds its bytes; reading stops when zero bytes are read or when Feed
    // meets a NUL.
    while (in) {
        in.read(vBuffer.data(), static_cast<std::streamsize>(vBuffer.size()));
        const std::streamsize n = in.gcount();
        if (n <= 0 || !parser.Feed(vBuffer.data(), vBuffer.data() + n)) break;
    }
    // Needed even after a stop at a NUL, to close a header cut off there.
    parser.Finish();
    return text;
}

}  // namespace kestrel
